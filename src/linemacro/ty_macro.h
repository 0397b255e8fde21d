#pragma once
// TYMacro: the runtime of line macros. It sets up an interpreter with the host variables
// and routines of line macros, selects the macro to run, and converts the lines of a text
// file or of the clipboard into a text file or the clipboard, one macro run per line.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dictionary/session.h"
#include "linemacro/line_io.h"
#include "macro/poor_pascal.h"
#include "platform/clipboard.h"
#include "platform/dialogs.h"
#include "platform/progress.h"
#include "settings/rule_files.h"

namespace zelmora::linemacro {

// How one conversion ended.
struct ConversionResult {
    enum class Outcome {
        NotStarted,  // refused before the first line (message shown) or dialog cancelled
        Completed,
        Cancelled,  // cancel button or Cancel(): the lines before stay converted
        SizeLimit,  // the clipboard result would have grown beyond its limit
        Failed,     // error at line errorLine; the lines before stay converted
    };
    Outcome outcome = Outcome::NotStarted;
    int64_t lines = 0;         // input lines converted
    int64_t errorLine = 0;     // input line of a failure
    int macroLine = 0;         // macro line of a macro error; 0 when unknown
    std::string errorText;     // the error's own text (CP932), shown below the input line
    std::string shownText;     // the box's text instead of errorText when it differs (CP932)
    bool writeFailed = false;  // the failure was writing the destination
    bool readFailed = false;   // a line of the input could not be read (errorText names it)
    // Quiet changes the command-line tool warns about: input lines that held a NUL byte (the
    // macro's Line ends there), and output lines whose non-CP932 bytes became U+FFFD.
    int64_t firstNulLine = 0;  // first such input line, 0 = none
    int64_t nulLines = 0;
    int64_t substitutedLines = 0;
};

// Most text the clipboard operations put on the clipboard.
constexpr size_t kClipboardLimit = 16777214;

// Declares the host variables (CR, TAB, EXEPATH, LINENO, Line, CopyLine) and the prototypes
// of the host routines of line macros; answering the routines' events is the caller's.
void DeclareLineMacroHost(macro::TPoorPascal& pp, const SjisString& exePath);

class TYMacro {
  public:
    // Reloads the session and the rule lists (as the files hold them now) and declares the
    // host variables and routines. The clipboard and the progress window are the caller's;
    // message boxes, file dialogs, the message pump and the wait cursor are the platform's
    // current ones.
    TYMacro(dictionary::Session& session, platform::Clipboard& clipboard,
            platform::ProgressReporter& progress);
    ~TYMacro();
    TYMacro(const TYMacro&) = delete;
    TYMacro& operator=(const TYMacro&) = delete;

    // The four conversions. Folder "" means the dictionary folder, "@" a file dialog with
    // File as filter; Folder and File are file-system names. Every problem is reported by a
    // message box; LastResult() tells how the run ended.
    void CopyFileToFile(const std::string& Folder1, const std::string& File1,
                        const std::string& Folder2, const std::string& File2,
                        const std::string& Macro);
    void CopyFileToClip(const std::string& Folder, const std::string& File,
                        const std::string& Macro);
    void CopyClipToFile(const std::string& Folder, const std::string& File,
                        const std::string& Macro);
    void CopyClipToClip(const std::string& Macro);

    // Macro "" = no macro, "!" + file name = that file of the MacroFolder (letter case not
    // significant), anything else = the macro text itself (CP932). false, after the
    // message, when the macro file is not there.
    bool SelectMacro(const std::string& Macro);
    // The macro text as lines (CP932); empty = no macro.
    void SetMacroText(std::vector<SjisString> lines);
    const std::vector<SjisString>& MacroText() const { return macroText_; }

    // One line through the macro (LINENO is the caller's); false when the macro dropped it.
    // Throws macro::MacroError.
    bool ConvertLine(const SjisString& line, SjisString& output);
    // The conversion loop with its progress window, cancel test and error message.
    ConversionResult Convert(LineSource& source, LineSink& sink);
    // Convert into a file (written in form) that replaces path only when the run is over;
    // a failed write leaves path as it was.
    ConversionResult ConvertToFile(LineSource& source, const std::string& path,
                                   const text::TextForm& form);
    // The form an answer to input of this form is written in: the input's own, unless
    // outputEncoding (or inputEncoding) names the encoding and mark.
    text::TextForm OutputForm(const text::TextForm& input) const;

    // Ends the conversion at the next line or macro statement, keeping the output so far;
    // later conversions of this runtime end at once. Safe from any thread and from a
    // signal handler.
    void Cancel();
    bool CancelRequested() const;

    // Added to the message of an error at a line (CP932), for a caller that acts on it.
    SjisString lineErrorNote;
    // Text files are read in the encoding, mark and line ends they are found in and written
    // back in the same form; these force the encoding (and mark) of what is read and
    // written, or of what is written only.
    std::optional<text::TextForm> inputEncoding, outputEncoding;
    const ConversionResult& LastResult() const { return last_; }

  private:
    class CancelWatch;

    void DeclareHost();
    void CallStrFunc(const std::string& name, const macro::ArgumentList& args, std::string& result);
    std::optional<std::string> ResolveSourcePath(const std::string& Folder,
                                                 const std::string& File);
    std::optional<std::string> ResolveTargetPath(const std::string& Folder,
                                                 const std::string& File);
    bool SourceExists(const std::string& path);
    bool ClipboardText(std::string& text);
    std::unique_ptr<FdLineSource> OpenSource(const std::string& path);
    void Message(const std::string& text, platform::MessageStyle style = {});

    dictionary::Session& session_;
    settings::RuleSet rules_;
    platform::Clipboard& clipboard_;
    platform::ProgressReporter& progress_;
    macro::TPoorPascal pp_;
    std::vector<SjisString> macroText_;
    std::atomic<bool> cancelRequested_{false};
    ConversionResult last_;
};

// The file of the macro folder named name: an exact match first, else the one whose name
// differs only in ASCII letter case; "" when there is none (or name is not a plain name).
std::string FindMacroFile(const std::string& folder, const std::string& name);

}  // namespace zelmora::linemacro
