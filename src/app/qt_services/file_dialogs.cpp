/*
 * Builds each QFileDialog itself rather than using the static functions, so that PrepareFileDialog
 * can set up the details view before the dialog runs. The open and save methods set the accept and
 * file modes and an object name, then pass the dialog to Chosen, which runs it modally and returns
 * the first selected path or nothing. The two-argument forms pass an empty start path on to the
 * forms ending in At.
 */
#include "app/qt_services/file_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>

#include "app/qt_services/qt_text.h"

namespace zelmora::app {

namespace {

QString NameFilter(const platform::FileFilter& filter) {
    QString pattern = QString::fromStdString(filter.pattern);
    if (pattern.isEmpty()) pattern = "*";
    return QString::fromStdString(filter.description) + " (" + pattern + ")";
}

// Runs the dialog; the chosen path, or nothing when the user cancels.
std::optional<std::string> Chosen(QFileDialog& dialog) {
    PrepareFileDialog(dialog);
    // A rejected dialog or an empty selection gives no result.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    QString path = dialog.selectedFiles().front();
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

}  // namespace

void PrepareFileDialog(QFileDialog& dialog) {
    dialog.setViewMode(QFileDialog::Detail);
    // Qt's own dialog (no desktop portal): its columns are as wide as their Japanese texts
    // and dates, instead of cutting 更新日 off.
    if (auto* view = dialog.findChild<QTreeView*>("treeView")) {
        QHeaderView* header = view->header();
        // No column can be narrower than the header text 更新日 in the header's font plus 24 pixels.
        header->setMinimumSectionSize(header->fontMetrics().horizontalAdvance(U("更新日")) + 24);
        // Columns from 1 on fit their contents while column 0 takes the spare width; the last
        // section must stop stretching or it would share that width.
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        header->setStretchLastSection(false);
    }
    // expandedTo keeps the larger of each side: a size hint of 600 by 500 gives 760 by 500.
    dialog.resize(dialog.sizeHint().expandedTo(QSize(760, 460)));
}

std::optional<std::string> QtFileDialogs::OpenFileName(const std::string& title,
                                                       const platform::FileFilter& filter) {
    return OpenFileNameAt(title, filter, "");
}

std::optional<std::string> QtFileDialogs::OpenFileNameAt(const std::string& title,
                                                         const platform::FileFilter& filter,
                                                         const std::string& initialPath) {
    // The chosen file is only read: no renaming or deleting inside the dialog.
    QFileDialog dialog(QApplication::activeWindow(), Q(title), QString::fromStdString(initialPath),
                       NameFilter(filter));
    dialog.setObjectName("OpnDlg");
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFile allows one file, and only one that exists.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::ReadOnly);
    return Chosen(dialog);
}

std::optional<std::string> QtFileDialogs::SaveFileName(const std::string& title,
                                                       const platform::FileFilter& filter) {
    return SaveFileNameAt(title, filter, "");
}

std::optional<std::string> QtFileDialogs::SaveFileNameAt(const std::string& title,
                                                         const platform::FileFilter& filter,
                                                         const std::string& initialPath) {
    QFileDialog dialog(QApplication::activeWindow(), Q(title), QString::fromStdString(initialPath),
                       NameFilter(filter));
    dialog.setObjectName("SaveDlg");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile allows a name that does not exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    return Chosen(dialog);
}

}  // namespace zelmora::app
