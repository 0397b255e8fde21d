// The Qt forms of the platform services: clipboard in CP932, message boxes, wait cursor.

#include "app/qt_services.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <stdexcept>

#include "app/qt_text.h"
#include "platform/wait_cursor.h"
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
    QApplication::setApplicationDisplayName("ZELMORA");
    BoxAnswer seen;
    AnswerNextBox(seen, QMessageBox::No);
    int answer =
        dialogs.MessageBox(J("一行目\r二行目"), "", platform::MB_YESNO | platform::MB_ICONQUESTION);
    EXPECT_EQ(answer, platform::IDNO);
    EXPECT_EQ(seen.title, "ZELMORA");
    EXPECT_EQ(seen.text, app::U("一行目\n二行目"));
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    seen.buttons.sort();
    EXPECT_EQ(seen.buttons, QStringList({app::U("いいえ(&N)"), app::U("はい(&Y)")}));

    BoxAnswer closed;
    AnswerNextBox(closed, QMessageBox::NoButton);
    EXPECT_EQ(dialogs.MessageBox("x", J("題"), platform::MB_YESNOCANCEL), platform::IDCANCEL);
    EXPECT_EQ(closed.title, app::U("題"));
    closed.buttons.sort();
    EXPECT_EQ(closed.buttons,
              QStringList({app::U("いいえ(&N)"), app::U("はい(&Y)"), app::U("キャンセル")}));

    BoxAnswer ok;
    AnswerNextBox(ok, QMessageBox::Ok);
    EXPECT_EQ(dialogs.MessageBox("x", "", platform::MB_OK | platform::MB_ICONINFORMATION),
              platform::IDOK);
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
