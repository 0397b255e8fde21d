/*
 * Open and save file dialogs through QFileDialog's static functions, each over the window that is
 * active at the call. The two-argument forms pass an empty start path on to the forms ending in
 * At. NameFilter turns a filter into Qt's "description (pattern)" form, and Chosen turns the empty
 * path a cancelled dialog returns into no result.
 */
#include "app/qt_file_dialogs.h"

#include <QApplication>
#include <QFileDialog>

#include "app/qt_text.h"

namespace zelmora::app {

namespace {

QString NameFilter(const platform::FileFilter& filter) {
    QString pattern = QString::fromStdString(filter.pattern);
    // An empty pattern matches every file: a description "CSV" with pattern "" gives "CSV (*)".
    if (pattern.isEmpty()) pattern = "*";
    return QString::fromStdString(filter.description) + " (" + pattern + ")";
}

std::optional<std::string> Chosen(const QString& path) {
    // QFileDialog returns an empty path when the user cancels.
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

}  // namespace

std::optional<std::string> QtFileDialogs::OpenFileName(const std::string& title,
                                                       const platform::FileFilter& filter) {
    return OpenFileNameAt(title, filter, "");
}

std::optional<std::string> QtFileDialogs::OpenFileNameAt(const std::string& title,
                                                         const platform::FileFilter& filter,
                                                         const std::string& initialPath) {
    // The chosen file is only read: no renaming or deleting inside the dialog.
    return Chosen(QFileDialog::getOpenFileName(QApplication::activeWindow(), Q(title),
                                               QString::fromStdString(initialPath),
                                               NameFilter(filter), nullptr, QFileDialog::ReadOnly));
}

std::optional<std::string> QtFileDialogs::SaveFileName(const std::string& title,
                                                       const platform::FileFilter& filter) {
    return SaveFileNameAt(title, filter, "");
}

std::optional<std::string> QtFileDialogs::SaveFileNameAt(const std::string& title,
                                                         const platform::FileFilter& filter,
                                                         const std::string& initialPath) {
    // Unlike the open dialog, no ReadOnly option is passed.
    return Chosen(QFileDialog::getSaveFileName(QApplication::activeWindow(), Q(title),
                                               QString::fromStdString(initialPath),
                                               NameFilter(filter)));
}

}  // namespace zelmora::app
