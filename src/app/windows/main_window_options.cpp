// TfrmZLMR: opening the options window and taking its settings.

#include "app/qt_services/qt_text.h"
#include "app/windows/main_window.h"
#include "app/windows/options_dialog.h"
#include "dictionary/session.h"
#include "settings/copy_layout.h"
#include "settings/settings_storage.h"

namespace zelmora::app {

void TfrmZLMR::OpenOptions() {
    ShowOptions(this, [this](const SjisString& layout) { pnlCopy->setText(Q(layout)); });
    // Cancel too: the panel shows the stored layout again, the searches the stored lists.
    Guard([&] {
        dictionary::LoadDictionarySession(session_);
        settings::MainSettings loaded = settings::LoadSettings(session_.folder);
        copyOptions_.yHiphon = loaded.yHiphon;
        rules_ = std::move(loaded.rules);
        copyOptions_.layout = settings::StoredCopyLayout();
        pnlCopy->setText(Q(copyOptions_.layout));
        ApplyServeOption(loaded);
    });
}

}  // namespace zelmora::app
