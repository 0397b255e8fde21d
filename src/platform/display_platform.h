#pragma once
// Which display server the window runs on. The clipboard auto-search needs to hear about
// other programs' clipboard changes while the window is in the background: X11 tells
// (XFixes), Qt's Wayland backend does not. In a Wayland session the window therefore runs
// on XWayland when there is one.

#include <functional>
#include <string>

namespace zelmora::platform {

// Reads one environment variable; nullptr when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

// The Qt platform plug-in to ask for ("xcb"), or "" to leave the choice to Qt: a platform
// the user set in QT_QPA_PLATFORM is kept; a Wayland session with DISPLAY set gets "xcb".
std::string ChooseQtPlatform(const EnvironmentLookup& environment);

// Whether the clipboard watcher hears other programs on the Qt platform plug-in name.
bool ClipboardWatchWorksOn(const std::string& qtPlatformName);

}  // namespace zelmora::platform
