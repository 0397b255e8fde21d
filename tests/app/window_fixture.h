#pragma once
// A main window on a small dictionary of its own, with fake dialogs and clipboard.

#include <gtest/gtest.h>

#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "app/qt_services/clipboard_watcher.h"
#include "app/qt_services/platform_services.h"
#include "app/qt_services/qt_text.h"
#include "app/windows/main_window.h"
#include "dictionary/session.h"
#include "find_control.h"
#include "platform/clipboard.h"
#include "platform/clipboard_watcher.h"
#include "platform/dialogs.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"

namespace zelmora::test {

// The general entries of the small dictionary (UTF-8, KEN_ALL layout).
std::vector<std::string> GeneralLines();
// The business entries (JIGYOSYO layout).
std::vector<std::string> BusinessLines();

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Builds the dictionaries (no business one when business is false), writes the
    // optional ZELMO.INI and ZELMOCP1.CFG (UTF-8 text, stored as CP932) and opens the window.
    void Open(bool business = true, const std::string& ini = "", const std::string& omit = "");

    // Types text into txtYubin key by key (Backspace as "\b").
    void TypePostal(const std::string& keys);
    // Clicks the item of a list box as a user does.
    void ClickItem(QListWidget* list, int row);
    // Selects the result row whose 〒 is code (first match).
    void SelectRow(const std::string& code);
    std::string Utf8(const std::string& sjis) const;
    // The message texts shown so far, in UTF-8.
    std::vector<std::string> Messages() const;
    // A control of the main window, by its name.
    template <class T>
    T* Window(const char* name) const {
        return Control<T>(window.get(), name);
    }

    TempDir dir;
    dictionary::Session session;
    platform::FakeDialogs dialogs;
    platform::InMemoryClipboard clipboard;
    std::unique_ptr<platform::ScopedDialogs> scopedDialogs;
    std::unique_ptr<app::TfrmZLMR> window;
};

// A window whose clipboard another program can copy to and that the auto-search watches.
class WatchedClipboardTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        app::SetCurrentClipboard(&watched);
        app::SetCurrentClipboardWatcher(&watched);
    }
    void TearDown() override {
        WindowTest::TearDown();
        app::SetCurrentClipboardWatcher(nullptr);
    }

    platform::FakeWatchedClipboard watched;
};

}  // namespace zelmora::test
