#pragma once
// The open and save file dialogs of the core, done with QFileDialog.

#include <QFileDialog>

#include "platform/file_dialogs.h"

namespace zelmora::app {

// Qt's own file dialog as the program shows it: the details view, with columns wide enough
// for their Japanese headers and the dates.
void PrepareFileDialog(QFileDialog& dialog);

// Titles are CP932; filters and paths are file-system names (UTF-8). A pattern may hold
// several blank-separated names; they match without regard to letter case.
class QtFileDialogs : public platform::FileDialogs {
  public:
    std::optional<std::string> OpenFileName(const std::string& title,
                                            const platform::FileFilter& filter) override;
    std::optional<std::string> OpenFileNameAt(const std::string& title,
                                              const platform::FileFilter& filter,
                                              const std::string& initialPath) override;
    // QFileDialog asks before an existing file is replaced.
    std::optional<std::string> SaveFileName(const std::string& title,
                                            const platform::FileFilter& filter) override;
    std::optional<std::string> SaveFileNameAt(const std::string& title,
                                              const platform::FileFilter& filter,
                                              const std::string& initialPath) override;
};

}  // namespace zelmora::app
