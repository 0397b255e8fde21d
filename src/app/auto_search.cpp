#include "app/auto_search.h"

#include <QApplication>

#include "app/auto_search_panel.h"
#include "app/copy_text.h"
#include "app/frm_zlmr.h"
#include "app/msg_box.h"
#include "app/qt_services.h"
#include "app/qt_text.h"
#include "app/throttled_pump.h"
#include "linemacro/ty_macro.h"
#include "platform/dialogs.h"

namespace zelmora::app {

namespace {

// Sets a flag for the life of a scope, whatever way the scope is left.
class FlagScope {
  public:
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

  private:
    bool& flag_;
};

// Where the panel opens: below the tool bar, 430 pixels right of its left end.
QPoint PanelPlace(const TfrmZLMR& window, const QToolBar& bar) {
    QPoint toolBar = bar.mapTo(&window, QPoint(0, 0));
    QPoint origin = window.mapToGlobal(QPoint(0, 0));
    int left = window.frameGeometry().left() + toolBar.x() + 430;
    int top = origin.y() + toolBar.y() + bar.height();
    return {left, top};
}

}  // namespace

std::string AutoSearchCode(const SjisString& clipboardText) {
    std::string code;
    int digits = 0;
    for (char c : clipboardText) {
        if (c == '-') continue;
        if (c < '0' || c > '9') return {};
        code += c;
        if (++digits == 3) code += '-';
    }
    return code;
}

TAutoSearch::TAutoSearch(TfrmZLMR& window, AutoSearchSwitch controls, dictionary::Session& session,
                         platform::ClipboardWatcher& watcher)
    : QObject(&window), window_(window), switch_(controls), session_(session), watcher_(watcher) {
    beep = [] { Beep(); };
    panel_ = new TAutoSearchPanel(&window);
    switch_.button->setCheckable(true);
    switch_.menuItem->setCheckable(true);
    connect(switch_.button, &QToolButton::clicked, this, &TAutoSearch::ButtonClicked);
    // The menu item sets the button to the opposite of its own check mark, then clicks it.
    connect(switch_.menuItem, &QAction::triggered, this, [this](bool checked) {
        switch_.button->setChecked(checked);
        ButtonClicked(checked);
    });
    connect(panel_, &QDialog::finished, this,
            [this](int result) { PanelClosed(result == QDialog::Accepted); });
    watcher_.SetEnabled(false);
    watcher_.onChange = [this] { ClipboardChanged(); };
}

TAutoSearch::~TAutoSearch() {
    watcher_.onChange = nullptr;
    watcher_.SetEnabled(false);
}

bool TAutoSearch::ButtonDown() const {
    return switch_.button->isChecked();
}

void TAutoSearch::BeginCreation() {
    copyPending_ = false;
    watchSuspended_ = true;
    // A rebuilt window starts with the switch off, as it shows.
    SwitchOff();
}

void TAutoSearch::EndCreation() {
    kind_ = -1;
    macroName_.clear();
    watchSuspended_ = false;
}

void TAutoSearch::HoldWatcher() {
    if (held_) return;
    watchWanted_ = watcher_.Enabled();
    held_ = true;
    watcher_.SetEnabled(false);
}

void TAutoSearch::ReleaseWatcher() {
    if (!held_) return;
    held_ = false;
    if (!watchWanted_) return;
    FlagScope quiet(quiet_);
    watcher_.SetEnabled(true);
}

void TAutoSearch::Watch(bool on) {
    if (held_)
        watchWanted_ = on;
    else
        watcher_.SetEnabled(on);
}

void TAutoSearch::ButtonClicked(bool down) {
    if (down)
        OpenPanel();
    else
        SwitchOff();
}

void TAutoSearch::OpenPanel() {
    // While the panel is open the switch shows up and nothing is watched.
    switch_.button->setChecked(false);
    switch_.menuItem->setChecked(false);
    Watch(false);
    panel_->adjustSize();
    panel_->move(PanelPlace(window_, *switch_.toolBar));
    panel_->open();
}

void TAutoSearch::PanelClosed(bool ok) {
    if (!ok) {
        SwitchOff();
        return;
    }
    // What was on the clipboard before is not the first input.
    CurrentClipboard().SetText("");
    watchSuspended_ = false;
    skipNextChange_ = false;
    switch_.button->setChecked(true);
    switch_.menuItem->setChecked(true);
    kind_ = panel_->Kind();
    macroName_ = panel_->MacroFileName();
    Watch(true);
}

void TAutoSearch::SwitchOff() {
    switch_.button->setChecked(false);
    switch_.menuItem->setChecked(false);
    Watch(false);
}

void TAutoSearch::ClipboardChanged() {
    if (handling_ || quiet_) return;
    SjisString text = CurrentClipboard().GetText();
    if (text.empty() || watchSuspended_) return;
    if (skipNextChange_) {
        skipNextChange_ = false;
        return;
    }
    bool lineMacro = kind_ != 0 && kind_ != 1;
    {
        FlagScope handling(handling_);
        try {
            Handle(text);
        } catch (const std::exception& e) {
            platform::CurrentDialogs().MessageBox(e.what(), "",
                                                  platform::MB_OK | platform::MB_ICONHAND);
        }
    }
    // The macro ran with the watcher off; turning it on reports the clipboard once more,
    // and that report uses up SkipNextChange.
    if (lineMacro) Watch(true);
}

void TAutoSearch::Handle(const SjisString& text) {
    if (kind_ == 0) {
        if (!SearchCode(text)) return;
    } else if (kind_ == 1) {
        SearchAddress(text);
    } else {
        RunLineMacro();
        return;
    }
    int count = window_.Count();
    if (onSearched) onSearched(kind_, QString::number(count));
    Answer(count);
}

bool TAutoSearch::SearchCode(const SjisString& text) {
    window_.ShowPage(0);
    std::string code = AutoSearchCode(text);
    if (code.empty()) {
        skipNextChange_ = false;
        return false;
    }
    window_.EnterPostalCode(QString::fromStdString(code));
    skipNextChange_ = true;
    return true;
}

void TAutoSearch::SearchAddress(const SjisString& text) {
    window_.ShowPage(3);
    window_.EnterAddress(Q(text));
    skipNextChange_ = true;
}

void TAutoSearch::RunLineMacro() {
    Watch(false);
    if (onSearched) onSearched(2, QString::fromStdString(macroName_));
    {
        ThrottledPump pump(platform::CurrentMessagePump());
        platform::ScopedMessagePump pumpScope(pump);
        TQtMsgBox progress;
        linemacro::TYMacro runtime(session_, CurrentClipboard(), progress);
        runtime.CopyClipToClip("!" + macroName_);
    }
    skipNextChange_ = true;
}

void TAutoSearch::Answer(int count) {
    if (count == 0) {
        beep();
        // No answer follows, so there is no own write to skip: the user's next copy counts.
        skipNextChange_ = false;
    } else if (count == 1) {
        copyPending_ = true;
    } else {
        beep();
        beep();
        BringToFront();
    }
}

void TAutoSearch::BringToFront() {
    // Out of the task bar if need be, on top of the others; position and size stay.
    if (window_.isMinimized()) window_.setWindowState(window_.windowState() & ~Qt::WindowMinimized);
    window_.raise();
    window_.activateWindow();
    QCoreApplication::processEvents();
}

void TAutoSearch::Tick() {
    if (!ButtonDown()) {
        Watch(false);
        return;
    }
    if (copyPending_) {
        window_.CopyToClipboard(kind_ == 0 ? kCopyLayout : kCopyCode);
        Watch(true);
    }
    copyPending_ = false;
}

}  // namespace zelmora::app
