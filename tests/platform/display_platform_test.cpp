// The display server the window asks Qt for, and where the clipboard watcher works.

#include "platform/display_platform.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/clipboard_watcher.h"

namespace zelmora::platform {

// ChooseQtPlatform returns xcb only for a Wayland session, told by WAYLAND_DISPLAY or
// XDG_SESSION_TYPE, that also has a non-empty DISPLAY and no QT_QPA_PLATFORM set by the user; an
// empty result leaves the choice to Qt.
TEST(ChooseQtPlatform, WaylandSessionsUseXWaylandWhenThereIsOne) {
    using Environment = std::map<std::string, std::string>;
    struct Case {
        const char* what;
        Environment environment;
        const char* platform;
    } cases[] = {
        {"X11 session", {{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "x11"}}, ""},
        {"Wayland with XWayland", {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}, "xcb"},
        {"Wayland told by the session type",
         {{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":1"}},
         "xcb"},
        {"Wayland without XWayland", {{"WAYLAND_DISPLAY", "wayland-0"}}, ""},
        {"empty DISPLAY", {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ""}}, ""},
        {"the user's own choice stays",
         {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "wayland"}},
         ""},
        {"no display at all", {}, ""},
    };
    for (const Case& c : cases) {
        // Unset names give nullptr, so a variable set to an empty string, as in the empty DISPLAY
        // case, differs from one that is absent.
        auto lookup = [&](const char* name) -> const char* {
            auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(ChooseQtPlatform(lookup), c.platform) << c.what;
    }
}

// Both Qt Wayland backend names are refused; the other backend names are accepted.
TEST(ClipboardWatchWorksOn, AllButQtsWaylandBackend) {
    EXPECT_TRUE(ClipboardWatchWorksOn("xcb"));
    EXPECT_TRUE(ClipboardWatchWorksOn("offscreen"));
    EXPECT_FALSE(ClipboardWatchWorksOn("wayland"));
    EXPECT_FALSE(ClipboardWatchWorksOn("wayland-egl"));
}

// A write made while the watcher is off is not reported at the time; turning the watcher on
// reports that one pending change, and turning it on again reports nothing.
TEST(ClipboardWatcher, ReportsChangesOnlyWhileEnabledAndOnceWhenTurnedOn) {
    FakeWatchedClipboard clipboard;
    int reports = 0;
    clipboard.onChange = [&] { ++reports; };
    clipboard.SetText("a");
    EXPECT_EQ(reports, 0);
    clipboard.SetEnabled(true);  // a write made while off is reported now
    EXPECT_EQ(reports, 1);
    clipboard.SetEnabled(true);  // already on: nothing new
    clipboard.SetText("b");
    EXPECT_EQ(reports, 2);
    // Once the watcher is off, writes add no reports.
    clipboard.SetEnabled(false);
    clipboard.SetText("c");
    EXPECT_EQ(reports, 2);
}

}  // namespace zelmora::platform
