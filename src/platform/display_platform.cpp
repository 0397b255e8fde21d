/*
 * Decides from the environment whether to ask Qt for its X11 plug-in, and whether a plug-in
 * reports other programs' clipboard changes.
 */
#include "platform/display_platform.h"

namespace zelmora::platform {

namespace {

bool Set(const EnvironmentLookup& environment, const char* name) {
    const char* value = environment(name);
    return value && *value;
}

bool Is(const EnvironmentLookup& environment, const char* name, const std::string& wanted) {
    const char* value = environment(name);
    return value && wanted == value;
}

}  // namespace

std::string ChooseQtPlatform(const EnvironmentLookup& environment) {
    // An empty value counts as unset.
    if (Set(environment, "QT_QPA_PLATFORM")) return "";
    bool wayland =
        Set(environment, "WAYLAND_DISPLAY") || Is(environment, "XDG_SESSION_TYPE", "wayland");
    // Example: WAYLAND_DISPLAY=wayland-0 with DISPLAY=:0 gives "xcb"; without DISPLAY, Qt chooses.
    if (wayland && Set(environment, "DISPLAY")) return "xcb";
    return "";
}

bool ClipboardWatchWorksOn(const std::string& qtPlatformName) {
    // A prefix test: "wayland" and "wayland-egl" are refused, while "xcb" and "" are accepted.
    return qtPlatformName.rfind("wayland", 0) != 0;
}

}  // namespace zelmora::platform
