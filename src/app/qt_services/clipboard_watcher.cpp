/*
 * Turns QClipboard's change signal into the core watcher's Changed call and hands out the watcher
 * the window uses: an installed one first, else one Qt watcher made when first asked for.
 */
#include "app/qt_services/clipboard_watcher.h"

#include <QApplication>
#include <QClipboard>

#include "platform/display_platform.h"

namespace zelmora::app {

QtClipboardWatcher::QtClipboardWatcher() {
    connect(QApplication::clipboard(), &QClipboard::changed, this, [this](QClipboard::Mode mode) {
        // Changes of the selection and find buffer are ignored.
        if (mode == QClipboard::Clipboard) Changed();
    });
}

bool QtClipboardWatcher::Available() const {
    // The platform name is passed as text; whether watching works on it is decided by
    // ClipboardWatchWorksOn.
    return platform::ClipboardWatchWorksOn(QGuiApplication::platformName().toStdString());
}

namespace {
platform::ClipboardWatcher* currentWatcher = nullptr;
}  // namespace

platform::ClipboardWatcher& CurrentClipboardWatcher() {
    // Setting nullptr with SetCurrentClipboardWatcher goes back to the Qt watcher.
    if (currentWatcher) return *currentWatcher;
    // Made on first use (QClipboard needs the application object) and gone with it.
    static QtClipboardWatcher* qtWatcher = [] {
        auto* watcher = new QtClipboardWatcher;
        // Parented to the application object, the watcher is deleted with it.
        watcher->setParent(QCoreApplication::instance());
        return watcher;
    }();
    return *qtWatcher;
}

void SetCurrentClipboardWatcher(platform::ClipboardWatcher* watcher) {
    currentWatcher = watcher;
}

}  // namespace zelmora::app
