/*
 * Holds the default line macros and writes them into a macro folder. DefaultMacros lists each file
 * name with its UTF-8 text. DefaultMacroLines splits a macro into lines and converts each line to
 * CP932. InstallDefaultMacros ends every one of those lines with CR LF and writes each file
 * atomically, but only into an existing folder that holds no .LMC file yet.
 */
#include "linemacro/default_macros.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstring>

#include "settings/atomic_file.h"
#include "text/encoding.h"
#include "text/line_file.h"

namespace zelmora::linemacro {

namespace {

// A postal code in the first TAB-separated column; its address is added as a column.
const char* const kZipToAddress =
    R"(// 郵便番号→住所：1列目（TAB区切り）の郵便番号の住所を行末に加えます
// 出力：元の行 TAB 住所 TAB 注記（注記は複数該当・該当なし・郵便番号でない行だけ）
// 郵便番号は 1000001、100-0001、〒１００－０００１ のどれでもかまいません。
VAR
  code, digits, c, found, saved, addr, note : String;
  i, d, p : Integer;
BEGIN
  IF Trim(Line) <> '' THEN
  BEGIN
    code := LineField(TAB, 1);
    // 全角数字を半角にする
    FOR d := 0 TO 9 DO
    BEGIN
      c := Copy('０１２３４５６７８９', d * 2 + 1, 2);
      p := Pos(c, code);
      WHILE p > 0 DO
      BEGIN
        code := Insert(IntToStr(d), Delete(code, p, 2), p);
        p := Pos(c, code);
      END;
    END;
    // 数字だけを残す
    digits := '';
    FOR i := 1 TO Length(code) DO
    BEGIN
      c := Copy(code, i, 1);
      IF Pos(c, '0123456789') > 0 THEN digits := digits + c;
    END;
    addr := '';
    note := '';
    IF Length(digits) <> 7 THEN
      note := '※郵便番号ではありません'
    ELSE
    BEGIN
      found := GetAddress(Copy(digits, 1, 3) + '-' + Copy(digits, 4, 4), TAB);
      IF Copy(found, 1, 1) = '*' THEN
        note := '※複数の住所があります'
      ELSE
      BEGIN
        // 答えの列は LineField で取り出す
        saved := Line;
        Line := found;
        addr := LineField(TAB, 2) + LineField(TAB, 3) + LineField(TAB, 4);
        Line := saved;
        IF addr = '' THEN note := '※見つかりません';
      END;
    END;
    Line := Line + TAB + addr + TAB + note;
  END;
END.
)";

// One written address per line; its postal code is put in front.
const char* const kAddressToZip =
    R"(// 住所→郵便番号：1行に1つの住所の郵便番号を行頭に加えます（複数該当は*、該当なしは空欄）
// 出力：郵便番号 TAB 住所 TAB 注記（注記は複数該当・該当なしの行だけ）
// 一般の郵便番号だけを探します。事業所の個別番号も探すときは GetZip2 の 2つめの値を 0 に
// （事業所だけなら 2 に）します。
VAR
  code, note : String;
BEGIN
  IF Trim(Line) <> '' THEN
  BEGIN
    code := GetZip2(Line, 1);
    note := '';
    IF code = '*' THEN note := '※複数の候補があります';
    IF code = '' THEN note := '※見つかりません';
    Line := code + TAB + Line + TAB + note;
  END;
END.
)";

// The CSV variant: the address is one column of a comma-separated line.
const char* const kCsvAddressToZip =
    R"(// CSV 住所→郵便番号：CSVの2列目の住所の郵便番号を最後の列に加えます（複数該当は*）
// 出力：元の行,郵便番号,注記（注記は複数該当・該当なしの行だけ）
// 住所の列は下の Col で変えられます。1行目が見出しなら Header を True にします。
// 引用符で囲んだ値の中のカンマも区切りになりますので、住所の列にカンマを入れないでください。
// 一般の郵便番号だけを探します（事業所も探すときは GetZip2 の 2つめの値を 0 に）。
VAR
  Col, Header : Integer;
  addr, code, note : String;
BEGIN
  Col := 2;
  Header := False;
  IF (Header <> 0) AND (LINENO = 1) THEN
    Line := Line + ',郵便番号,注記'
  ELSE IF Trim(Line) <> '' THEN
  BEGIN
    addr := Trim(LineField(',', Col));
    code := '';
    IF addr <> '' THEN code := GetZip2(addr, 1);
    note := '';
    IF code = '*' THEN note := '※複数の候補があります';
    IF code = '' THEN note := '※見つかりません';
    Line := Line + ',' + code + ',' + note;
  END;
END.
)";

// Any directory entry whose name ends in .LMC, in any case, counts, including a subfolder named
// that way; a folder that cannot be opened counts as having none.
bool HasMacroFiles(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return false;
    bool found = false;
    while (dirent* e = readdir(dir)) {
        size_t n = std::strlen(e->d_name);
        // The check n >= 4 keeps the suffix pointer inside the name; a name that is exactly ".lmc"
        // also matches.
        if (n >= 4 && strcasecmp(e->d_name + n - 4, ".LMC") == 0) {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}

}  // namespace

const std::vector<DefaultMacro>& DefaultMacros() {
    // Built on the first call and kept for the life of the process; this order is the order in
    // which InstallDefaultMacros writes the files.
    static const std::vector<DefaultMacro> macros = {
        {"ZIP2ADR.LMC", kZipToAddress},
        {"ADR2ZIP.LMC", kAddressToZip},
        {"CSVZIP.LMC", kCsvAddressToZip},
    };
    return macros;
}

std::vector<std::string> DefaultMacroLines(const DefaultMacro& macro) {
    // The text is split while it is still UTF-8, and each line is then converted to CP932 on its
    // own.
    std::vector<std::string> lines = text::SplitLines(macro.utf8Text, text::NulByte::IsText);
    for (auto& line : lines) line = text::Utf8ToSjis(line);
    return lines;
}

std::vector<std::string> InstallDefaultMacros(const std::string& folder) {
    std::vector<std::string> written;
    struct stat st {};
    // A missing path, a path that is not a folder, or any .LMC file already there means nothing is
    // written, so macros the user edited or deleted are never brought back.
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || HasMacroFiles(folder))
        return written;
    for (const auto& m : DefaultMacros()) {
        std::string bytes;
        // Every line, the last one included, ends in CR LF.
        for (const auto& line : DefaultMacroLines(m)) bytes.append(line).append("\r\n");
        // A zero return means the file was written; a file that fails is left out of the returned
        // names, and the remaining macros are still tried.
        if (settings::WriteFileAtomically(folder + "/" + m.fileName, bytes, 0644) == 0)
            written.push_back(m.fileName);
    }
    return written;
}

}  // namespace zelmora::linemacro
