/*
 * Checks that Win32 message box flag numbers map to button sets, default answers and icons
 * carrying the Win32 answer numbers, and that the current dialog, message pump and cursor services
 * can be swapped for fakes within a scope. Each scope object installs its service on construction
 * and on destruction puts back whatever was current before it, so nested scopes unwind to the
 * outer service.
 */
#include "platform/dialogs.h"

#include <gtest/gtest.h>

#include "platform/message_pump.h"
#include "platform/wait_cursor.h"

namespace zelmora::platform {
namespace {

// Casts each Answer to its int, so the expected lists can be written as Win32 ID numbers and a
// failure prints numbers.
std::vector<int> Numbers(const std::vector<Answer>& answers) {
    std::vector<int> numbers;
    for (Answer answer : answers) numbers.push_back(static_cast<int>(answer));
    return numbers;
}

// Macros pass Win32 style numbers and compare the answers with Win32 numbers.
TEST(MessageBoxStyle, ButtonsAndDefaultsKeepTheWin32Numbers) {
    struct Case {
        uint32_t flags;
        std::vector<int> answers;
        int defaultAnswer;
    };
    // The low four bits pick the button set, and 0x100 or 0x200 makes the second or third button
    // the default; e.g. 0x3 | 0x200 gives Yes, No, Cancel with Cancel (2) as default, while 0x200
    // on the one-button OK set falls back to OK.
    const Case cases[] = {
        {0x0, {1}, 1},                // MB_OK: IDOK
        {0x1 | 0x20, {1, 2}, 1},      // MB_OKCANCEL | MB_ICONQUESTION
        {0x2, {3, 4, 5}, 3},          // MB_ABORTRETRYIGNORE
        {0x3, {6, 7, 2}, 6},          // MB_YESNOCANCEL
        {0x4, {6, 7}, 6},             // MB_YESNO
        {0x5, {4, 2}, 4},             // MB_RETRYCANCEL
        {0x4 | 0x100, {6, 7}, 7},     // MB_DEFBUTTON2
        {0x3 | 0x200, {6, 7, 2}, 2},  // MB_DEFBUTTON3
        {0x0 | 0x200, {1}, 1},        // no third button
        {0x9, {1}, 1},                // a set it does not know shows OK
    };
    for (const auto& c : cases) {
        MessageStyle style = StyleFromFlags(c.flags);
        EXPECT_EQ(Numbers(MessageBoxButtons(style.buttons)), c.answers) << c.flags;
        EXPECT_EQ(static_cast<int>(MessageBoxDefault(style)), c.defaultAnswer) << c.flags;
    }
}

TEST(MessageBoxStyle, IconsKeepTheWin32Numbers) {
    // 0x10 to 0x40 select the icon, 0x50 is no known icon, and 0x34 shows that the button bits
    // (0x4) leave the icon alone.
    const std::pair<uint32_t, Icon> cases[] = {
        {0x00, Icon::None},    {0x10, Icon::Error},       {0x20, Icon::Question},
        {0x30, Icon::Warning}, {0x40, Icon::Information}, {0x50, Icon::None},
        {0x34, Icon::Warning},
    };
    for (const auto& [flags, icon] : cases) EXPECT_EQ(StyleFromFlags(flags).icon, icon) << flags;
}

TEST(CurrentServices, ScopedInstallsAndRestores) {
    Dialogs* console = &CurrentDialogs();
    {
        FakeDialogs fake;
        ScopedDialogs scope(fake);
        EXPECT_EQ(&CurrentDialogs(), &fake);
        fake.messageAnswers = {Answer::Retry};
        EXPECT_EQ(CurrentDialogs().MessageBox("t", "c", {Buttons::RetryCancel}), Answer::Retry);
        EXPECT_EQ(CurrentDialogs().MessageBox("t", "c", {Buttons::RetryCancel}),
                  Answer::Retry);  // default
        EXPECT_FALSE(CurrentDialogs().InputBox("c", "p", "v").has_value());
        // Only the two message boxes are recorded here; the input box is not counted.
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
        // The wait cursor goes to outer, the service current once the inner scope has ended; it is
        // destroyed before outerScope, so outer is told to stop waiting before the fallback
        // returns.
        WaitCursor wait;
        EXPECT_TRUE(outer.waiting);
    }
    EXPECT_EQ(&CurrentCursorService(), fallback);
    EXPECT_FALSE(outer.waiting);
    EXPECT_EQ(inner.changes, 0);
}

}  // namespace
}  // namespace zelmora::platform
