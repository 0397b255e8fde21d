// The Qt forms of the platform services: clipboard in CP932, message boxes, wait cursor.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <stdexcept>

#include "app/qt_services/file_dialogs.h"
#include "app/qt_services/platform_services.h"
#include "app/qt_services/qt_text.h"
#include "platform/wait_cursor.h"
#include "support/temp_dir.h"
#include "text/encoding.h"

namespace zelmora::test {

using text::J;

TEST(QtClipboard, TextGoesOutAsUnicodeAndComesInAsCp932) {
    app::QtClipboard clipboard;
    clipboard.SetText(J("100-0001\t東京都"));
    EXPECT_EQ(QApplication::clipboard()->text(), app::U("100-0001\t東京都"));
    QApplication::clipboard()->setText(app::U("札幌😀"));  // no CP932 for the emoji
    EXPECT_EQ(clipboard.GetText(), J("札幌〓"));
    clipboard.SetText("");
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
}

TEST(QtClipboard, LineEndsComeInAsTheOtherProgramWroteThem) {
    for (const char* text : {"a\nb\n", "a\r\nb", "a\rb", "a\r\n\nb"}) {
        app::QtClipboard clipboard;
        QApplication::clipboard()->setText(QString::fromUtf8(text));
        EXPECT_EQ(clipboard.GetText(), text) << text;
    }
}

namespace {

// Answers the next message box with the button of the given text, and keeps what it showed.
struct BoxAnswer {
    QString title, text, clicked;
    QStringList buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

void AnswerNextBox(BoxAnswer& seen, QMessageBox::StandardButton press) {
    QTimer::singleShot(0, [&seen, press] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        for (QAbstractButton* b : box->buttons()) seen.buttons << b->text();
        if (press == QMessageBox::NoButton)
            box->reject();  // Escape or the close box
        else
            box->button(press)->click();
    });
}

}  // namespace

TEST(QtDialogs, StyleFlagsGiveButtonsIconAndAnswer) {
    app::QtDialogs dialogs;
    BoxAnswer seen;
    AnswerNextBox(seen, QMessageBox::No);
    platform::Answer answer = dialogs.MessageBox(
        J("一行目\r二行目"), "", {platform::Buttons::YesNo, platform::Icon::Question});
    EXPECT_EQ(answer, platform::Answer::No);
    // Every box without a caption of its own carries the program's, the main window's title.
    EXPECT_EQ(seen.title, app::ProgramCaption());
    EXPECT_TRUE(seen.title.startsWith(app::U("Zelmora！ - Ver."))) << seen.title.toStdString();
    EXPECT_EQ(seen.text, app::U("一行目\n二行目"));
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    seen.buttons.sort();
    EXPECT_EQ(seen.buttons, QStringList({app::U("いいえ(&N)"), app::U("はい(&Y)")}));

    BoxAnswer closed;
    AnswerNextBox(closed, QMessageBox::NoButton);
    EXPECT_EQ(dialogs.MessageBox("x", J("題"), {platform::Buttons::YesNoCancel}),
              platform::Answer::Cancel);
    EXPECT_EQ(closed.title, app::U("題"));
    closed.buttons.sort();
    EXPECT_EQ(closed.buttons,
              QStringList({app::U("いいえ(&N)"), app::U("はい(&Y)"), app::U("キャンセル")}));

    BoxAnswer ok;
    AnswerNextBox(ok, QMessageBox::Ok);
    EXPECT_EQ(dialogs.MessageBox("x", "", {platform::Buttons::Ok, platform::Icon::Information}),
              platform::Answer::Ok);
    EXPECT_EQ(ok.icon, QMessageBox::Information);
    EXPECT_EQ(ok.buttons, QStringList({"OK"}));
}

// Core code (line macros, searches) asks for the wait cursor through the service; nested
// waits keep it until the outer one ends, and every path out restores the normal cursor.
TEST(QtCursorService, WaitCursorShowsOverTheProgramAndNests) {
    app::QtCursorService cursor;
    platform::Scoped<platform::CursorService> installed(cursor);
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        platform::WaitCursor outer;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        try {
            platform::WaitCursor inner;
            throw std::runtime_error("stopped");
        } catch (const std::runtime_error&) {
        }
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace zelmora::test

namespace zelmora::test {

// Qt's own file dialog (no desktop portal): folders are called フォルダー, and the columns
// after the name are wide enough for their contents (the dates of 更新日 were cut off).
TEST(QtFileDialogs, DetailsAreJapaneseAndNoColumnIsCut) {
    TempDir dir;
    mkdir(dir.File("sub").c_str(), 0700);
    dir.Write("KEN_ALL.CSV", "x");
    struct Seen {
        QString folderType;
        int dateWidth = 0, dateContents = 0;
        bool detail = false;
    } seen;
    bool rowSeen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        auto* view = dialog->findChild<QTreeView*>("treeView");
        if (!view || !view->model()) return;
        QAbstractItemModel* model = view->model();
        QModelIndex root = view->rootIndex();
        QModelIndex sub;
        for (int row = 0; row < model->rowCount(root); ++row)
            if (model->index(row, 0, root).data().toString() == "sub")
                sub = model->index(row, 0, root);
        if (!sub.isValid()) return;  // the folder is still being read
        // The header sizes its columns to new rows in a later pass of the event loop.
        if (!rowSeen) {
            rowSeen = true;
            return;
        }
        seen.folderType = model->index(sub.row(), 2, root).data().toString();
        seen.detail = view->isVisible();
        QHeaderView* header = view->header();
        seen.dateWidth = header->sectionSize(3);
        QString date = model->index(sub.row(), 3, root).data().toString();
        seen.dateContents =
            std::max(view->fontMetrics().horizontalAdvance(date), header->sectionSizeHint(3));
        poll.stop();
        dialog->reject();
    });
    poll.start(20);
    app::QtFileDialogs dialogs;
    EXPECT_FALSE(dialogs.OpenFileNameAt(J("選んでください"), {"CSV", "*.CSV"}, dir.Path() + "/"));
    EXPECT_EQ(seen.folderType, app::U("フォルダー"));
    EXPECT_TRUE(seen.detail);
    EXPECT_GE(seen.dateWidth, seen.dateContents);
}

}  // namespace zelmora::test
