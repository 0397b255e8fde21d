/*
 * Implements the core's platform services with Qt; core text is CP932 and crosses to QString
 * through Q and S at each call. MessageBox maps the core's icons and answers onto QMessageBox
 * standard buttons, relabels them in Japanese and maps the clicked button back to an answer. The
 * clipboard in use is a file-level Qt clipboard unless SetCurrentClipboard installs another, and
 * Beep counts each call for BeepCount. LoadQtJapanese installs a translator that fills file-dialog
 * texts missing from Qt's Japanese translation, then qtbase's Japanese file when it can be loaded.
 */
#include "app/qt_services/platform_services.h"

#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <cstring>
#include <utility>

#include "app/qt_services/qt_text.h"

#ifndef ZELMORA_VERSION
// A build without the project's version gets "unknown" in the caption.
#define ZELMORA_VERSION "unknown"
#endif

namespace zelmora::app {

// It names the version (the project's, as the package and --version give it) and the
// platform this build runs on.
QString ProgramCaption() {
#if defined(Q_OS_WIN)
    // The platform in the caption is chosen at compile time by Qt's OS macros.
    return U("Zelmora！ - Ver." ZELMORA_VERSION " for Windows");
#elif defined(Q_OS_MACOS)
    return U("Zelmora！ - Ver." ZELMORA_VERSION " for macOS");
#else
    return U("Zelmora！ - Ver." ZELMORA_VERSION " for Linux");
#endif
}

std::string QtClipboard::GetText() {
    // Line ends come as the other program wrote them: the line macros tell LF from CR LF
    // and answer in the same ends.
    return S(QApplication::clipboard()->text(QClipboard::Clipboard));
}

void QtClipboard::SetText(const std::string& text) {
    if (text.empty()) {
        Clear();
        return;
    }
    QApplication::clipboard()->setText(Q(text), QClipboard::Clipboard);
}

bool QtClipboard::HoldsOwnText() {
    // ownsClipboard is true while the last text put there came from this program.
    return QApplication::clipboard()->ownsClipboard();
}

void QtClipboard::Clear() {
    QApplication::clipboard()->clear(QClipboard::Clipboard);
}

namespace {

QMessageBox::Icon IconOf(platform::Icon icon) {
    // Icon::None, and any value outside the listed cases, falls through to NoIcon.
    switch (icon) {
        case platform::Icon::Error:
            return QMessageBox::Critical;
        case platform::Icon::Question:
            return QMessageBox::Question;
        case platform::Icon::Warning:
            return QMessageBox::Warning;
        case platform::Icon::Information:
            return QMessageBox::Information;
        case platform::Icon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton ButtonOf(platform::Answer answer) {
    // Answer::No, like any value outside the listed cases, falls through to QMessageBox::No.
    switch (answer) {
        case platform::Answer::Ok:
            return QMessageBox::Ok;
        case platform::Answer::Cancel:
            return QMessageBox::Cancel;
        case platform::Answer::Abort:
            return QMessageBox::Abort;
        case platform::Answer::Retry:
            return QMessageBox::Retry;
        case platform::Answer::Ignore:
            return QMessageBox::Ignore;
        case platform::Answer::Yes:
            return QMessageBox::Yes;
        case platform::Answer::No:
            break;
    }
    return QMessageBox::No;
}

// The buttons' texts as a Japanese desktop writes them, whatever the locale.
const char* ButtonText(platform::Answer answer) {
    // The "&" marks the mnemonic: "はい(&Y)" shows はい(Y) with Y underlined, and Alt+Y presses it.
    switch (answer) {
        case platform::Answer::Ok:
            return "OK";
        case platform::Answer::Cancel:
            return "キャンセル";
        case platform::Answer::Abort:
            return "中止(&A)";
        case platform::Answer::Retry:
            return "再試行(&R)";
        case platform::Answer::Ignore:
            return "無視(&I)";
        case platform::Answer::Yes:
            return "はい(&Y)";
        case platform::Answer::No:
            break;
    }
    return "いいえ(&N)";
}

QString Caption(const std::string& caption) {
    // A caption that is not empty goes through Q as CP932 text.
    return caption.empty() ? ProgramCaption() : Q(caption);
}

// Message texts break their lines with CR, as the system writes them.
QString Lines(const std::string& text) {
    QString shown = Q(text);
    // CR LF must become LF before a lone CR does; the other order would turn each "\r\n" into two
    // line breaks.
    shown.replace("\r\n", "\n");
    shown.replace('\r', '\n');
    return shown;
}

}  // namespace

platform::Answer QtDialogs::MessageBox(const std::string& text, const std::string& caption,
                                       platform::MessageStyle style) {
    // NoButton leaves the box with only the buttons added below.
    QMessageBox box(IconOf(style.icon), Caption(caption), Lines(text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    std::vector<platform::Answer> answers = platform::MessageBoxButtons(style.buttons);
    platform::Answer defaultAnswer = platform::MessageBoxDefault(style);
    for (platform::Answer answer : answers) {
        // Each button keeps its standard role, so box.button(ButtonOf(answer)) finds it again
        // after exec; only its text is replaced.
        QPushButton* button = box.addButton(ButtonOf(answer));
        button->setText(U(ButtonText(answer)));
        if (answer == defaultAnswer) box.setDefaultButton(button);
    }
    // Escape answers Cancel where there is one, else No, else the only button.
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (platform::Answer answer : answers)
        if (clicked && clicked == box.button(ButtonOf(answer))) return answer;
    // With no button clicked, a box holding Cancel answers Cancel, else No: a Yes/No box closed
    // this way gives No, an OK-only box gives Ok.
    for (platform::Answer fallback : {platform::Answer::Cancel, platform::Answer::No})
        for (platform::Answer answer : answers)
            if (answer == fallback) return answer;
    return answers.front();
}

std::optional<std::string> QtDialogs::InputBox(const std::string& caption,
                                               const std::string& prompt,
                                               const std::string& value) {
    bool ok = false;
    QString text = QInputDialog::getText(QApplication::activeWindow(), Caption(caption),
                                         Lines(prompt), QLineEdit::Normal, Q(value), &ok);
    // A cancelled dialog gives no result; OK on an empty field gives an empty string.
    if (!ok) return std::nullopt;
    return S(text);
}

void QtMessagePump::ProcessMessages() {
    // Pending events are handled once and control returns at once, without waiting for more.
    QCoreApplication::processEvents();
}

void QtCursorService::SetWaitCursor(bool wait) {
    // Qt's override cursors stack, so each call with true needs one with false to restore the
    // cursor.
    if (wait)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

namespace {
QtClipboard qtClipboard;
platform::Clipboard* currentClipboard = nullptr;
}  // namespace

platform::Clipboard& CurrentClipboard() {
    // Setting nullptr with SetCurrentClipboard goes back to the Qt clipboard.
    return currentClipboard ? *currentClipboard : qtClipboard;
}

void SetCurrentClipboard(platform::Clipboard* clipboard) {
    currentClipboard = clipboard;
}

namespace {
int beeps = 0;
}  // namespace

void Beep() {
    // The count rises at each call, whether or not the system sounds the beep.
    ++beeps;
    QApplication::beep();
}

int BeepCount() {
    return beeps;
}

namespace {

// Texts of Qt's file dialog that Qt's Japanese translation lacks (the type column).
class MissingQtJapanese : public QTranslator {
  public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* sourceText, const char*,
                      int) const override {
        // An empty answer lets Qt ask its other translators; only QAbstractFileIconProvider texts
        // are answered here.
        if (std::strcmp(context, "QAbstractFileIconProvider") != 0) return {};
        for (const auto& [english, japanese] : kTexts)
            if (std::strcmp(sourceText, english) == 0) return U(japanese);
        return {};
    }
    // A QTranslator without a loaded file reports itself empty; this one answers from kTexts, so
    // it reports false.
    bool isEmpty() const override { return false; }

  private:
    // Source texts must match exactly, letter case included; "Folder" and "File Folder" both give
    // フォルダー.
    static constexpr std::pair<const char*, const char*> kTexts[] = {
        {"Folder", "フォルダー"}, {"File Folder", "フォルダー"},  {"Drive", "ドライブ"},
        {"Alias", "エイリアス"},  {"Shortcut", "ショートカット"}, {"Unknown", "不明"},
    };
};

}  // namespace

bool LoadQtJapanese() {
    // Qt asks translators in the reverse order of installing them, so this one, installed first,
    // is asked after qtbase and only fills what qtbase leaves empty.
    QCoreApplication::installTranslator(new MissingQtJapanese(QCoreApplication::instance()));
    auto* translator = new QTranslator(QCoreApplication::instance());
    // The file is qtbase_ plus the Japanese locale's name, from Qt's translations folder; on
    // failure the translator is deleted while the one above stays installed.
    if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), "qtbase", "_",
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

}  // namespace zelmora::app
