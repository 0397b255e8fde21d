// The count panel tells the user that the sample dictionary is in use, until a real
// dictionary replaces it.

#include <gtest/gtest.h>

#include <QLabel>

#include "files/program_folder.h"
#include "platform/progress.h"
#include "update/sample_dictionary.h"
#include "window_fixture.h"

namespace zelmora::test {

TEST(SampleNotice, TheCountPanelSaysSoUntilARealDictionaryIsBuilt) {
    TempDir dir;
    files::SetProgramFolder(dir.Path());
    platform::SilentProgress progress;
    update::BuildSampleDictionaries(dir.Path(), progress);
    dictionary::Session session;
    session.folder = dir.Path();
    platform::FakeDialogs dialogs;
    platform::ScopedDialogs scoped(dialogs);
    app::TfrmZLMR window(session, settings::TReg(dir.File("registry")));
    auto* panel = Control<QLabel>(&window, "pnKensu");
    window.UpdateCountPanel();
    EXPECT_EQ(panel->text(), app::U("サンプル辞書 0 件"));
    EXPECT_TRUE(panel->toolTip().contains(app::U("辞書データの生成")));
    EXPECT_TRUE(panel->toolTip().contains("zelmora-cli update"));
    EXPECT_TRUE(dialogs.messages.empty());  // the sample is a general dictionary: no advice

    // A build from the data-make window reruns the creation steps.
    BuildFixtureDictionaries(dir, GeneralLines());
    window.CreateStep();
    window.UpdateCountPanel();
    EXPECT_EQ(panel->text(), app::U("0 件"));
    EXPECT_TRUE(panel->toolTip().isEmpty());
}

}  // namespace zelmora::test
