/*
 * Runs a line macro over every line of a source and writes the result to a sink, behind the four
 * copy commands that read a file or the clipboard and write a file or the clipboard. Each command
 * resets last_, resolves and checks paths, selects the macro and then calls Convert, which feeds
 * each line to the interpreter through the Line, CopyLine and LINENO variables. Cancel requests,
 * from Cancel or from the progress box, reach the interpreter through a wrapped message pump.
 * Errors of reading, writing and the macro become a ConversionResult that is shown to the user
 * once the progress window is hidden and kept in last_.
 */
#include "linemacro/ty_macro.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <new>

#include "linemacro/macro_lookups.h"
#include "platform/dialogs.h"
#include "platform/file_dialogs.h"
#include "platform/message_pump.h"
#include "platform/wait_cursor.h"
#include "settings/settings_storage.h"
#include "text/encoding.h"
#include "text/line_file.h"

namespace zelmora::linemacro {

using text::J;
using Outcome = ConversionResult::Outcome;

namespace {

// The host's own caption, the one every box of the program carries.
const char* const kCaption = "";

// Handed to the interpreter as declarations so macros can call these host routines; CallStrFunc
// compares the names in upper case, and DebMsg is the only procedure, answered by ProcParam.
const char* const kPrototypes[] = {
    "procedure DebMsg( Str: string );",
    "function LineField( Tok: string; FldNo: integer ):string;",
    "function GetAddress( Yub:string; Sep:string ): String;",
    "function GetZip( Ken, City, Town, JName: string; iJComp: integer ): String;",
    "function GetZip2( Address: string; FKind:integer ): String;",
    "function GetZipX( City: string; iComp: integer ): String;",
    "function GetJZip( JName: string; iJComp: integer ): String;",
};

SjisString Shown(const std::string& path) {
    return text::Utf8ToSjis(path, text::Unmappable::Substitute);
}

// A missing argument reads as a reference to one static empty string, so callers never index past
// the list.
const std::string& Str(const macro::ArgumentList& args, size_t i) {
    static const std::string none;
    return i < args.size() ? args[i].Record.StrValue : none;
}

// Integer parameters are read by the low 32 bits of their value.
int32_t Int(const macro::ArgumentList& args, size_t i) {
    // The cast keeps the low 32 bits: a value of 2^32 + 1 reads as 1.
    return i < args.size() ? static_cast<int32_t>(args[i].Record.IntValue) : 0;
}

// "dir//" becomes "dir"; "/" becomes "", and the callers' "" + "/" + File still points into the
// root.
std::string WithoutTrailingSlashes(std::string folder) {
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    return folder;
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The same path text, or two names of one existing file.
bool SameFile(const std::string& a, const std::string& b) {
    if (a == b) return true;
    struct stat sa {
    }, sb{};
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// The "\r" puts the count on a second line of the progress box.
std::string ProgressText(int64_t lines) {
    return J("ただいま変換中です") + "\r" + J("  処理済み行数=") + std::to_string(lines);
}

// The input line of the error, then what went wrong there (the interpreter's own text, with
// the macro line when it is known), so that the user can mend the macro.
std::string LineErrorMessage(const ConversionResult& result) {
    // errorLine is 1-based: the input line that was being handled.
    std::string message = std::to_string(result.errorLine) + J("行 でエラーが発生しました！");
    // shownText, when set, is the window's wording of a decode error and replaces the command-line
    // wording in errorText.
    const std::string& text = result.shownText.empty() ? result.errorText : result.shownText;
    if (text.empty()) return message;
    message += "\r" + text;
    if (result.macroLine > 0)
        message += J("（マクロの ") + std::to_string(result.macroLine) + J(" 行目）");
    return message;
}

// Hides the progress window on every path out.
class ProgressShown {
  public:
    explicit ProgressShown(platform::ProgressReporter& box) : box_(box) {
        box_.Show(J("ただいま変換中です！"), true, 0, 0);
    }
    ~ProgressShown() { box_.Hide(); }
    ProgressShown(const ProgressShown&) = delete;
    ProgressShown& operator=(const ProgressShown&) = delete;

  private:
    platform::ProgressReporter& box_;
};

}  // namespace

// Lets messages through as before and turns a cancel seen there into a stop request, so
// that the cancel button also ends a macro that never finishes its line.
class TYMacro::CancelWatch : public platform::MessagePump {
  public:
    CancelWatch(TYMacro& owner, platform::MessagePump& inner) : owner_(owner), inner_(inner) {}
    // The inner pump runs first, so a cancel click it delivers is seen by the test in the same
    // call.
    void ProcessMessages() override {
        inner_.ProcessMessages();
        // The stop request ends the running macro, and Convert reports it as Cancelled because
        // CancelRequested is still true.
        if (owner_.CancelRequested()) owner_.pp_.RequestStop();
    }

  private:
    TYMacro& owner_;
    platform::MessagePump& inner_;
};

// The session must be loaded before the rules, which are read from its folder; DeclareHost then
// needs both for the host functions.
TYMacro::TYMacro(dictionary::Session& session, platform::Clipboard& clipboard,
                 platform::ProgressReporter& progress)
    : session_(session), clipboard_(clipboard), progress_(progress) {
    dictionary::LoadDictionarySession(session_);
    rules_ = settings::LoadRuleSet(session_.folder);
    DeclareHost();
}

TYMacro::~TYMacro() = default;

// CopyLine starts at -1 and LINENO at 0; ConvertLine and Convert reset them for every line.
// EXEPATH receives whatever path the caller passes, here the session folder in CP932.
void DeclareLineMacroHost(macro::TPoorPascal& pp, const SjisString& exePath) {
    pp.DeclareStrVar("CR", "\r", true);
    pp.DeclareStrVar("TAB", "\t", true);
    pp.DeclareStrVar("EXEPATH", exePath, true);
    pp.DeclareIntVar("LINENO", true, 0);
    pp.DeclareStrVar("Line", "", false);
    pp.DeclareIntVar("CopyLine", false, -1);
    for (const char* p : kPrototypes) pp.DeclarePrototype.push_back(p);
}

void TYMacro::DeclareHost() {
    DeclareLineMacroHost(pp_, Shown(session_.folder));

    // Whatever procedure is called, its first argument is shown in a message box and no error is
    // returned.
    pp_.ProcParam = [](const std::string&, int32_t, const macro::ArgumentList& args,
                       int32_t& Err_CD) {
        platform::CurrentDialogs().MessageBox(Str(args, 0), kCaption, {platform::Buttons::Ok});
        Err_CD = 0;
    };
    pp_.StrFuncParam = [this](const std::string& name, int32_t, const macro::ArgumentList& args,
                              int32_t& Err_CD, std::string& result) {
        CallStrFunc(name, args, result);
        Err_CD = 0;
    };
    // None of kPrototypes returns an integer, so this only clears the error code.
    pp_.IntFuncParam = [](const std::string&, int32_t, const macro::ArgumentList&, int32_t& Err_CD,
                          int64_t&) { Err_CD = 0; };
    // Only code -1 gets the host's text for a grammar error; other codes keep the message the
    // interpreter set.
    pp_.ErrorProc = [](int32_t Error_CD, std::string& Err_Message) {
        if (Error_CD == -1) Err_Message = J("文法エラー");
    };
}

void TYMacro::CallStrFunc(const std::string& name, const macro::ArgumentList& args,
                          std::string& result) {
    // LineField reads the interpreter's current Line, so a macro that changed Line earlier in its
    // run sees its own edit. Unknown names leave result unchanged.
    if (name == "LINEFIELD")
        result = LineField(pp_.GetStrVar("Line"), Str(args, 0), Int(args, 1));
    else if (name == "GETADDRESS")
        result = GetAddress(session_, rules_, Str(args, 0), Str(args, 1));
    else if (name == "GETZIP")
        result = GetZip(session_, Str(args, 0), Str(args, 1), Str(args, 2), Str(args, 3));
    else if (name == "GETZIP2")
        result = GetZip2(session_, rules_, Str(args, 0), Int(args, 1));
    else if (name == "GETZIPX")  // declared without a prefecture: any prefecture
        result = GetZipX(session_, {}, Str(args, 0), Int(args, 1));
    else if (name == "GETJZIP")
        result = GetJZip(session_, Str(args, 0));
}

// The stop request ends a macro that is busy inside one line; the flag makes Convert stop before
// the next line.
void TYMacro::Cancel() {
    cancelRequested_.store(true);
    pp_.RequestStop();
}

bool TYMacro::CancelRequested() const {
    // Either the flag set by Cancel or the progress box's own cancel counts.
    return cancelRequested_.load(std::memory_order_relaxed) || progress_.Cancelled();
}

void TYMacro::Message(const std::string& text, platform::MessageStyle style) {
    platform::CurrentDialogs().MessageBox(text, kCaption, style);
}

// macroText_ keeps the lines so that ConvertLine can tell an empty macro, which copies lines
// unchanged, from a real one.
void TYMacro::SetMacroText(std::vector<SjisString> lines) {
    macroText_ = std::move(lines);
    // The interpreter reads Source at every run and keeps its scan while it is unchanged.
    pp_.Source = macroText_;
}

// "" selects no macro; a leading "!" names a file in the macro folder, as in "!ADDR.LMC", found
// without regard to letter case; any other text is the macro itself.
bool TYMacro::SelectMacro(const std::string& Macro) {
    if (Macro.empty()) {
        SetMacroText({});
        return true;
    }
    if (Macro[0] != '!') {
        SetMacroText(text::SplitLines(Macro, text::NulByte::IsText));
        return true;
    }
    std::string folder = settings::ResolveMacroFolder();
    std::string path = FindMacroFile(folder, Macro.substr(1));
    std::string content;
    // Returning false makes every copy command stop before a source is opened or a destination is
    // touched.
    if (path.empty() || !text::ReadWholeFile(path, content)) {
        Message(J("該当のマクロファイルがありません。") + "\r\r" + J("  ﾌｫﾙﾀﾞｰ : ") +
                Shown(folder) + "\r\r" + J("の中を確認してみてください。"));
        return false;
    }
    SetMacroText(text::SplitLines(content, text::NulByte::IsText));
    return true;
}

// CopyLine is reset to -1 before every run so that a 0 left by the previous line cannot drop this
// one. Only 0 drops the line; any other value keeps Line as the macro left it.
bool TYMacro::ConvertLine(const SjisString& line, SjisString& output) {
    if (macroText_.empty()) {
        output = line;
        return true;
    }
    pp_.SetStrVar("Line", line);
    pp_.SetIntVar("CopyLine", -1);
    pp_.Execute();
    if (pp_.GetIntVar("CopyLine") == 0) return false;
    output = pp_.GetStrVar("Line");
    return true;
}

ConversionResult TYMacro::Convert(LineSource& source, LineSink& sink) {
    ConversionResult result;
    {
        ProgressShown shown(progress_);
        CancelWatch watch(*this, platform::CurrentMessagePump());
        platform::ScopedMessagePump pump(watch);
        SjisString line, output;
        int64_t& i = result.lines;
        try {
            for (;;) {
                if (i != 0 && i % 10 == 0) progress_.SetText(ProgressText(i));
                if (CancelRequested()) {
                    result.outcome = Outcome::Cancelled;
                    break;
                }
                if (!source.ReadLine(line)) {
                    result.outcome = Outcome::Completed;
                    break;
                }
                pp_.SetIntVar("LINENO", i + 1);
                // The macro's Line ends at a NUL byte, as every stored String does.
                if (!macroText_.empty() && line.find('\0') != SjisString::npos &&
                    result.nulLines++ == 0)
                    result.firstNulLine = i + 1;
                // A line the macro drops is not written but is still counted; a sink that refuses
                // a line ends the run as SizeLimit.
                if (ConvertLine(line, output) && !sink.WriteLine(output)) {
                    result.outcome = Outcome::SizeLimit;
                    break;
                }
                ++i;
            }
        } catch (const macro::MacroStopped& e) {
            // A stop caused by a cancel reports Cancelled; a stop with no cancel pending is a
            // failure.
            result.outcome = CancelRequested() ? Outcome::Cancelled : Outcome::Failed;
            result.errorText = e.what();
            result.macroLine = e.Line();
        } catch (const macro::MacroError& e) {
            result.outcome = Outcome::Failed;
            result.errorText = e.what();
            result.macroLine = e.Line();
        } catch (const LineWriteError& e) {
            result.outcome = Outcome::Failed;
            result.errorText = e.what();
            result.writeFailed = true;
        } catch (const LineDecodeError& e) {
            result.outcome = Outcome::Failed;
            result.errorText = e.what();
            result.shownText = e.shown;
            result.readFailed = true;
        } catch (const std::exception& e) {
            result.outcome = Outcome::Failed;
            result.errorText = e.what();
        }
        if (result.outcome == Outcome::Failed) result.errorLine = i + 1;
    }
    // The messages come after the block ends, so the progress window is already hidden and the
    // message pump restored when the box appears.
    if (result.outcome == Outcome::Failed)
        Message(LineErrorMessage(result) + lineErrorNote);
    else if (result.outcome == Outcome::SizeLimit)
        Message(J("コピー可能サイズを超えましたので処理を中止します。"));
    // Read after the run so lines written before a failure are counted too.
    result.substitutedLines = sink.SubstitutedLines();
    last_ = result;
    return result;
}

// Line ends always follow the input; encoding and mark come from outputEncoding, or from
// inputEncoding when only that is forced, or else stay as found.
text::TextForm TYMacro::OutputForm(const text::TextForm& input) const {
    text::TextForm out = input;
    if (const auto& forced = outputEncoding ? outputEncoding : inputEncoding) {
        out.encoding = forced->encoding;
        out.mark = forced->mark;
    }
    return out;
}

// The sink is made before any line is read, so a destination that cannot take a temporary file is
// reported without converting anything. Only a write failure skips Commit; a macro failure, cancel
// or size limit still commits the lines written so far.
ConversionResult TYMacro::ConvertToFile(LineSource& source, const std::string& path,
                                        const text::TextForm& form) {
    std::unique_ptr<ReplacingFileSink> sink;
    try {
        sink = std::make_unique<ReplacingFileSink>(path, form);
    } catch (const LineWriteError& e) {
        Message(e.what());
        last_ = {};
        last_.errorText = e.what();
        last_.writeFailed = true;
        return last_;
    }
    ConversionResult result = Convert(source, *sink);
    if (result.writeFailed) return result;  // the destination stays as it was
    try {
        sink->Commit();
    } catch (const LineWriteError& e) {
        Message(e.what());
        result.outcome = Outcome::Failed;
        result.errorText = e.what();
        result.writeFailed = true;
        // The commit failed after all lines were taken, so the error points one past the last
        // line.
        result.errorLine = result.lines + 1;
    }
    last_ = result;
    return result;
}

// "@" asks the user with an open dialog; an empty folder means the session folder.
std::optional<std::string> TYMacro::ResolveSourcePath(const std::string& Folder,
                                                      const std::string& File) {
    if (Folder == "@")
        return platform::CurrentFileDialogs().OpenFileName(
            J("コピー元のファイルを指定してください。"), {File, File});
    if (Folder.empty()) return session_.folder + "/" + File;
    return WithoutTrailingSlashes(Folder) + "/" + File;
}

std::optional<std::string> TYMacro::ResolveTargetPath(const std::string& Folder,
                                                      const std::string& File) {
    if (Folder == "@")
        return platform::CurrentFileDialogs().SaveFileName(
            J("コピー先のファイルを指定してください。"), {File, File});
    if (Folder.empty()) return session_.folder + "/" + File;
    return WithoutTrailingSlashes(Folder) + "/" + File;
}

bool TYMacro::SourceExists(const std::string& path) {
    if (IsRegularFile(path)) return true;
    Message(J("ファイル ") + Shown(path) + J(" が存在しません"));
    return false;
}

bool TYMacro::ClipboardText(std::string& text) {
    text = clipboard_.GetText();
    // find gives npos when there is no NUL, and min then keeps the whole text.
    text.resize(std::min(text.size(), text.find('\0')));  // CF_TEXT ends at its NUL
    if (!text.empty()) return true;
    Message(J("クリップボードに、文字データがありません"));
    return false;
}

// A failure is shown here and turned into nullptr, so callers just stop.
std::unique_ptr<FdLineSource> TYMacro::OpenSource(const std::string& path) {
    try {
        return FdLineSource::Open(path, inputEncoding);
    } catch (const LineIoError& e) {
        Message(e.what());
        return nullptr;
    }
}

// The source is checked before the target is resolved so no save dialog appears for a missing
// file. Copying a file onto itself is refused because the rename at commit would replace the file
// being read. The wait cursor comes after the dialogs.
void TYMacro::CopyFileToFile(const std::string& Folder1, const std::string& File1,
                             const std::string& Folder2, const std::string& File2,
                             const std::string& Macro) {
    last_ = {};
    std::optional<std::string> source = ResolveSourcePath(Folder1, File1);
    if (!source || !SourceExists(*source)) return;
    std::optional<std::string> target = ResolveTargetPath(Folder2, File2);
    if (!target) return;
    if (SameFile(*source, *target)) {
        Message(J("同じファイルにコピーすることはできません"));
        return;
    }
    platform::WaitCursor wait;
    if (!SelectMacro(Macro)) return;
    std::unique_ptr<FdLineSource> in = OpenSource(*source);
    if (in) ConvertToFile(*in, *target, OutputForm(in->Detected().form));
}

void TYMacro::CopyFileToClip(const std::string& Folder, const std::string& File,
                             const std::string& Macro) {
    last_ = {};
    std::optional<std::string> source = ResolveSourcePath(Folder, File);
    if (!source || !SourceExists(*source)) return;
    platform::WaitCursor wait;
    if (!SelectMacro(Macro)) return;
    std::unique_ptr<FdLineSource> in = OpenSource(*source);
    if (!in) return;
    // The clipboard is emptied before converting, so a failed run leaves it empty; a cancelled or
    // size-limited run still puts the lines gathered so far there.
    try {
        // The clipboard holds Unicode text; only the line ends follow the file.
        JoinedTextSink out(kClipboardLimit, in->Detected().form.lineEnd);
        clipboard_.SetText("");
        if (Convert(*in, out).outcome != Outcome::Failed) clipboard_.SetText(out.Text());
    } catch (const std::bad_alloc&) {
        Message(J("メモリーに関するエラーのため処理を続行できません"),
                {platform::Buttons::Ok, platform::Icon::Information});
    }
}

void TYMacro::CopyClipToFile(const std::string& Folder, const std::string& File,
                             const std::string& Macro) {
    last_ = {};
    std::string text;
    if (!ClipboardText(text)) return;
    std::optional<std::string> target = ResolveTargetPath(Folder, File);
    if (!target) return;
    platform::WaitCursor wait;
    if (!SelectMacro(Macro)) return;
    ClipboardLineSource in(std::move(text));
    // The clipboard's text is Unicode: the file is UTF-8 in the clipboard's line ends.
    ConvertToFile(in, *target, OutputForm({text::TextEncoding::Utf8, false, in.LineEnds()}));
}

void TYMacro::CopyClipToClip(const std::string& Macro) {
    last_ = {};
    std::string text;
    if (!ClipboardText(text)) return;
    platform::WaitCursor wait;
    if (!SelectMacro(Macro)) return;
    try {
        ClipboardLineSource in(std::move(text));
        LineListSink out;
        // A failed run leaves the clipboard as it was.
        if (Convert(in, out).outcome == Outcome::Failed) return;
        // Lines go back in the clipboard's own line ends; the last one goes without.
        std::string end = in.LineEnds() == text::LineEnd::Lf ? "\n" : "\r\n";
        std::string joined;
        for (const auto& line : out.Lines()) joined.append(line).append(end);
        // Example: lines "a" and "b" with CR LF ends give "a\r\nb\r\n", cut to "a\r\nb".
        if (joined.size() > end.size()) joined.resize(joined.size() - end.size());
        clipboard_.SetText(joined);
    } catch (const std::bad_alloc&) {
        Message(J("メモリーに関するエラーのため処理を続行できません"),
                {platform::Buttons::Ok, platform::Icon::Information});
    }
}

// Names with "/" or dot names are refused so a lookup never leaves the folder. The exact name is
// tried first; otherwise the first regular file whose name matches without regard to letter case,
// in the order readdir yields them, is taken, and "" means none.
std::string FindMacroFile(const std::string& folder, const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        return {};
    std::string exact = folder + "/" + name;
    if (IsRegularFile(exact)) return exact;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return {};
    std::string found;
    while (dirent* e = readdir(dir)) {
        if (strcasecmp(e->d_name, name.c_str()) != 0) continue;
        std::string path = folder + "/" + e->d_name;
        if (IsRegularFile(path)) {
            found = path;
            break;
        }
    }
    closedir(dir);
    return found;
}

}  // namespace zelmora::linemacro
