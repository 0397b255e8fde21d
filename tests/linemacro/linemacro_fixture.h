#pragma once
// A small general and business dictionary for the line-macro tests, and a runtime with
// fake platform services around it.

#include <memory>
#include <string>
#include <vector>

#include "dictionary/session.h"
#include "linemacro/ty_macro.h"
#include "platform/clipboard.h"
#include "platform/dialogs.h"
#include "platform/file_dialogs.h"
#include "platform/progress.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

namespace zelmora::linemacro::test {

using zelmora::test::Sjis;
using zelmora::test::TempDir;

// Builds the fixture dictionaries into dir (the business one only when business is true).
void BuildSmallDictionaries(const TempDir& dir, bool business = true);

// Lines joined with CR LF after each, as the runtime writes files.
std::string CrLfLines(const std::vector<std::string>& lines);

// A progress window that records what it shows and presses cancel when its text reports
// cancelAt converted lines.
class RecordingMsgBox : public platform::SilentProgress {
  public:
    void Show(const std::string& text, bool withCancel, int pinLeft, int pinTop) override;
    void SetText(const std::string& text) override;
    void Hide() override { visible = false; }

    std::vector<std::string> texts;  // UTF-8, the first one from Show
    bool visible = false;
    bool cancelButton = false;
    int left = -1, top = -1;
    long cancelAt = 0;
};

// A program folder with the small dictionaries, and a TYMacro using fake services.
struct RuntimeFixture {
    TempDir dir;
    dictionary::Session session;
    platform::InMemoryClipboard clipboard;
    RecordingMsgBox progress;
    platform::FakeDialogs dialogs;
    platform::ScopedDialogs dialogsScope{dialogs};
    platform::FakeFileDialogs fileDialogs;
    platform::ScopedFileDialogs fileDialogsScope{fileDialogs};

    explicit RuntimeFixture(bool dictionaries = true);
    // A new runtime over the folder (reloading the session, as every run does).
    std::unique_ptr<TYMacro> Runtime();
    // The texts of the message boxes shown so far, as UTF-8.
    std::vector<std::string> Messages() const;
    // Names of the files of the folder that start with "__#" (temporary files).
    std::vector<std::string> TemporaryFiles() const;
};

}  // namespace zelmora::linemacro::test
