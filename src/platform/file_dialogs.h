#pragma once
// The open and save file dialogs. Titles are CP932 (system texts); the filter and the
// chosen paths are file-system names (UTF-8 on Linux).

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/service_slot.h"

namespace zelmora::platform {

// One filter line: a description and a pattern such as "*.txt" ("" lists every file).
struct FileFilter {
    std::string description;
    std::string pattern;
};

class FileDialogs {
  public:
    virtual ~FileDialogs() = default;
    // The chosen existing file, or nothing when the user cancels.
    virtual std::optional<std::string> OpenFileName(const std::string& title,
                                                    const FileFilter& filter) = 0;
    // The same, starting at initialPath (a file or a folder; "" = where it would start).
    virtual std::optional<std::string> OpenFileNameAt(const std::string& title,
                                                      const FileFilter& filter,
                                                      const std::string& initialPath) {
        (void)initialPath;
        return OpenFileName(title, filter);
    }
    // The chosen file to write; an existing one only after the user agreed to replace it.
    virtual std::optional<std::string> SaveFileName(const std::string& title,
                                                    const FileFilter& filter) = 0;
    // The same, starting at initialPath.
    virtual std::optional<std::string> SaveFileNameAt(const std::string& title,
                                                      const FileFilter& filter,
                                                      const std::string& initialPath) {
        (void)initialPath;
        return SaveFileName(title, filter);
    }
};

template <>
ServiceSlot<FileDialogs>& SlotOf<FileDialogs>();
// The dialogs in use: the ones installed by SetCurrentFileDialogs, else the console ones.
inline FileDialogs& CurrentFileDialogs() {
    return SlotOf<FileDialogs>().Current();
}
// nullptr puts the console dialogs back. The caller keeps ownership.
inline void SetCurrentFileDialogs(FileDialogs* dialogs) {
    SlotOf<FileDialogs>().Set(dialogs);
}
// Installs file dialogs for the lifetime of the object and restores the previous ones after.
using ScopedFileDialogs = Scoped<FileDialogs>;

// Terminal dialogs for the command-line tool: with a terminal on stdin the path is asked
// for on stderr/stdin (an empty answer cancels); without one every dialog is cancelled.
class ConsoleFileDialogs : public FileDialogs {
  public:
    std::optional<std::string> OpenFileName(const std::string& title,
                                            const FileFilter& filter) override;
    std::optional<std::string> SaveFileName(const std::string& title,
                                            const FileFilter& filter) override;
};

// Tests: answers from a queue (cancel when it is empty) and records every dialog.
class FakeFileDialogs : public FileDialogs {
  public:
    struct Shown {
        bool save = false;
        std::string title;
        FileFilter filter;
        std::string initialPath;
    };
    std::optional<std::string> OpenFileName(const std::string& title,
                                            const FileFilter& filter) override;
    std::optional<std::string> OpenFileNameAt(const std::string& title, const FileFilter& filter,
                                              const std::string& initialPath) override;
    std::optional<std::string> SaveFileName(const std::string& title,
                                            const FileFilter& filter) override;
    std::optional<std::string> SaveFileNameAt(const std::string& title, const FileFilter& filter,
                                              const std::string& initialPath) override;

    std::deque<std::optional<std::string>> answers;
    std::vector<Shown> shown;

  private:
    std::optional<std::string> Answer(bool save, const std::string& title, const FileFilter& filter,
                                      const std::string& initialPath = "");
};

}  // namespace zelmora::platform
