// The GUI tests run the real widgets without a display (Qt's offscreen platform), with
// their registry, runtime and config folders in a temporary place of their own.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <filesystem>
#include <string>

#include "app/controls/accessible_buttons.h"
#include "app/qt_services/platform_services.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char folder[] = "/tmp/zelmora-app-test-XXXXXX";
    if (!mkdtemp(folder)) return 2;
    std::string base = folder;
    setenv("XDG_CONFIG_HOME", base.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", base.c_str(), 1);
    QApplication application(argc, argv);
    zelmora::app::LoadQtJapanese();
    zelmora::app::InstallAccessibleButtons();  // as the program does: Qt's own texts in Japanese
    testing::InitGoogleTest(&argc, argv);
    int status = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
    return status;
}
