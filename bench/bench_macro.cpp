// Line macros run the way the line-macro runtime runs them: for every line, set Source,
// set the host variable Line, run, read Line back. Reported as lines per second.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "linemacro/ty_macro.h"
#include "macro/poor_pascal.h"
#include "text/encoding.h"
#include "text/fields.h"
#include "text/line_file.h"

namespace {

using zelmora::macro::ArgumentList;
using zelmora::macro::TPoorPascal;

// Five statements: string functions, an IF and a FOR over 10 passes.
const char* const kTypicalMacro = R"(VAR s : String; i : Integer;
BEGIN
  s := Trim(LineField(',', 2));
  IF Length(s) > 4 THEN s := UpperCase(Copy(s, 1, 4)) ELSE s := s + '-';
  FOR i := 1 TO 10 DO s := s + IntToStr(i mod 10);
  Line := LineField(',', 1) + TAB + s;
  IF Pos('#', Line) > 0 THEN CopyLine := False;
END.)";

// Fifty lines of the kind users write: fields, tests, a CASE, loops and comments.
const char* const kLongMacro = R"(// 住所録の整形
VAR
  name, addr, zip, tel, note, work : String;
  i, n, kind : Integer;
BEGIN
  name := Trim(LineField(',', 1));
  addr := Trim(LineField(',', 2));
  zip := Trim(LineField(',', 3));
  tel := Trim(LineField(',', 4));
  note := '';
  // 郵便番号の形を整える
  IF Length(zip) = 7 THEN
    zip := Copy(zip, 1, 3) + '-' + Copy(zip, 4, 4);
  IF Length(zip) <> 8 THEN
    note := note + '[〒?]';
  // 電話番号のハイフンを数える
  n := 0;
  FOR i := 1 TO Length(tel) DO
    IF Copy(tel, i, 1) = '-' THEN n := n + 1;
  IF n <> 2 THEN note := note + '[TEL?]';
  // 種類
  kind := StrToInt(LineField(',', 5));
  CASE kind OF
    1: note := note + '個人';
    2, 3: note := note + '法人';
    4..9: note := note + 'その他';
  ELSE
    note := note + '不明';
  END;
  // 名前の空白をそろえる
  work := name;
  n := Pos('  ', work);
  WHILE n > 0 DO
  BEGIN
    work := Delete(work, n, 1);
    n := Pos('  ', work);
  END;
  name := work;
  IF Length(addr) = 0 THEN
  BEGIN
    note := note + '[住所なし]';
    CopyLine := False;
  END;
  IF IsDefine('UPPER') THEN name := UpperCase(name);
  Line := name + TAB + zip + TAB + addr + TAB + tel;
  IF Length(note) > 0 THEN
    Line := Line + TAB + note;
  Line := Line + TAB + IntToStr(LINENO);
END.)";

// The host of the line-macro runtime: its variables, prototypes and LineField.
struct LineMacroHost {
    explicit LineMacroHost(const char* utf8Macro)
        : lines(zelmora::text::SplitLines(zelmora::text::Utf8ToSjis(utf8Macro),
                                          zelmora::text::NulByte::IsText)) {
        zelmora::linemacro::DeclareLineMacroHost(pp, "/opt/zelmora");
        pp.StrFuncParam = [this](const std::string& name, int32_t, const ArgumentList& args,
                                 int32_t&, std::string& result) {
            if (name != "LINEFIELD") return;
            size_t k = static_cast<size_t>(static_cast<uint32_t>(args[1].Record.IntValue));
            result = zelmora::text::StripQuotes(
                zelmora::text::GetField(pp.GetStrVar("Line"), args[0].Record.StrValue, k));
        };
    }

    // One line, as the runtime converts it.
    std::string Convert(const std::string& line, int64_t lineNo) {
        pp.SetIntVar("LINENO", lineNo);
        pp.Source = lines;
        pp.SetStrVar("Line", line);
        pp.SetIntVar("CopyLine", -1);
        pp.Execute();
        return pp.GetIntVar("CopyLine") == 0 ? std::string() : pp.GetStrVar("Line");
    }

    std::vector<std::string> lines;
    TPoorPascal pp;
};

void RunLines(benchmark::State& state, const char* macro) {
    LineMacroHost host(macro);
    const std::vector<std::string> input = {
        zelmora::text::Utf8ToSjis("山田  太郎,東京都千代田区千代田１－１,1000001,03-1234-5678,1"),
        zelmora::text::Utf8ToSjis("\"鈴木 花子\",大阪府大阪市北区梅田,530-0001,06-123-4567,3"),
        zelmora::text::Utf8ToSjis("ab,cd,,,"),
    };
    // The label shows what the macro made of the first line.
    state.SetLabel(zelmora::text::SjisToUtf8(host.Convert(input[0], 1)));
    int64_t n = 0;
    for (auto _ : state) {
        std::string out = host.Convert(input[static_cast<size_t>(n % 3)], n + 1);
        benchmark::DoNotOptimize(out);
        ++n;
    }
    state.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsRate);
}

void BM_TypicalLineMacro(benchmark::State& state) {
    RunLines(state, kTypicalMacro);
}
void BM_FiftyLineMacro(benchmark::State& state) {
    RunLines(state, kLongMacro);
}

BENCHMARK(BM_TypicalLineMacro);
BENCHMARK(BM_FiftyLineMacro);

}  // namespace

BENCHMARK_MAIN();
