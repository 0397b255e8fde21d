#include "platform/dialogs.h"

#include <gtest/gtest.h>

#include "platform/message_pump.h"
#include "platform/wait_cursor.h"

namespace zelmora::platform {
namespace {

TEST(MessageBoxStyle, ButtonsAndDefaultsKeepTheWin32Numbers) {
    EXPECT_EQ(MessageBoxButtons(MB_OK), (std::vector<int>{IDOK}));
    EXPECT_EQ(MessageBoxButtons(MB_OKCANCEL | MB_ICONQUESTION), (std::vector<int>{1, 2}));
    EXPECT_EQ(MessageBoxButtons(MB_ABORTRETRYIGNORE), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(MessageBoxButtons(MB_YESNOCANCEL), (std::vector<int>{6, 7, 2}));
    EXPECT_EQ(MessageBoxButtons(MB_YESNO), (std::vector<int>{6, 7}));
    EXPECT_EQ(MessageBoxButtons(MB_RETRYCANCEL), (std::vector<int>{4, 2}));
    EXPECT_EQ(MessageBoxDefault(MB_YESNO), IDYES);
    EXPECT_EQ(MessageBoxDefault(MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(MessageBoxDefault(MB_YESNOCANCEL | MB_DEFBUTTON3), IDCANCEL);
    EXPECT_EQ(MessageBoxDefault(MB_OK | MB_DEFBUTTON3), IDOK);  // no third button
}

TEST(CurrentServices, ScopedInstallsAndRestores) {
    Dialogs* console = &CurrentDialogs();
    {
        FakeDialogs fake;
        ScopedDialogs scope(fake);
        EXPECT_EQ(&CurrentDialogs(), &fake);
        fake.messageAnswers = {IDRETRY};
        EXPECT_EQ(CurrentDialogs().MessageBox("t", "c", MB_RETRYCANCEL), IDRETRY);
        EXPECT_EQ(CurrentDialogs().MessageBox("t", "c", MB_RETRYCANCEL), IDRETRY);  // default
        EXPECT_FALSE(CurrentDialogs().InputBox("c", "p", "v").has_value());
        EXPECT_EQ(fake.messages.size(), 2u);
    }
    EXPECT_EQ(&CurrentDialogs(), console);

    FakeMessagePump pump;
    {
        ScopedMessagePump scope(pump);
        CurrentMessagePump().ProcessMessages();
    }
    CurrentMessagePump().ProcessMessages();  // the do-nothing pump again
    EXPECT_EQ(pump.calls, 1);
}

TEST(CurrentServices, NestedScopesRestoreTheOuterServiceNotTheFallback) {
    CursorService* fallback = &CurrentCursorService();
    FakeCursorService outer, inner;
    {
        Scoped<CursorService> outerScope(outer);
        {
            Scoped<CursorService> innerScope(inner);
            EXPECT_EQ(&CurrentCursorService(), &inner);
        }
        EXPECT_EQ(&CurrentCursorService(), &outer);
        WaitCursor wait;
        EXPECT_TRUE(outer.waiting);
    }
    EXPECT_EQ(&CurrentCursorService(), fallback);
    EXPECT_FALSE(outer.waiting);
    EXPECT_EQ(inner.changes, 0);
}

}  // namespace
}  // namespace zelmora::platform
