#include "app/links/auto_search.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>
#include <memory>

#include "address/clipboard_input.h"
#include "address/copy_text.h"
#include "app/links/search_window.h"
#include "app/qt_services/platform_services.h"
#include "app/qt_services/qt_text.h"
#include "app/qt_services/throttled_pump.h"
#include "app/windows/auto_search_panel.h"
#include "app/windows/progress_window.h"
#include "linemacro/ty_macro.h"
#include "platform/dialogs.h"
#include "text/sjis.h"
#include "text/text_input.h"

namespace zelmora::app {

using text::J;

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

// Lists longer than this show a progress window.
constexpr size_t kLinesWithoutProgress = 30;

// Where the panel opens: below the tool bar, 430 pixels right of its left end.
QPoint PanelPlace(const QWidget& window, const QToolBar& bar) {
    QPoint toolBar = bar.mapTo(&window, QPoint(0, 0));
    QPoint origin = window.mapToGlobal(QPoint(0, 0));
    int left = window.frameGeometry().left() + toolBar.x() + 430;
    int top = origin.y() + toolBar.y() + bar.height();
    return {left, top};
}

}  // namespace

TAutoSearch::TAutoSearch(SearchWindow& window, AutoSearchSwitch controls,
                         dictionary::Session& session, platform::ClipboardWatcher& watcher)
    : QObject(&window.Widget()),
      window_(window),
      switch_(controls),
      session_(session),
      watcher_(watcher) {
    beep = [] { Beep(); };
    panel_ = new TAutoSearchPanel(&window.Widget());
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
    panel_->move(PanelPlace(window_.Widget(), *switch_.toolBar));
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
    copyPending_ = false;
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
    platform::Clipboard& clipboard = CurrentClipboard();
    // The window's own copies and answers are never input, whatever they hold: another
    // program's copy takes the clipboard away from the window.
    if (clipboard.HoldsOwnText()) return;
    SjisString text = clipboard.GetText();
    if (text.empty() || watchSuspended_) return;
    bool lineMacro = kind_ != 0 && kind_ != 1;
    {
        FlagScope handling(handling_);
        try {
            Handle(text);
        } catch (const std::exception& e) {
            platform::CurrentDialogs().MessageBox(e.what(), "",
                                                  {platform::Buttons::Ok, platform::Icon::Error});
        }
    }
    // The macro ran with the watcher off; it is on again unless the macro failed. Turning
    // it on reports the clipboard once more: that is the conversion, or the text just
    // handled when there was none (a missing macro), never new input.
    if (lineMacro && ButtonDown()) {
        FlagScope quiet(quiet_);
        Watch(true);
    }
}

void TAutoSearch::Handle(const SjisString& text) {
    if (kind_ != 0 && kind_ != 1) {
        RunLineMacro();
        return;
    }
    std::vector<SjisString> lines = address::ClipboardInputLines(text);
    if (lines.empty()) return;
    if (lines.size() > 1) {
        // Answered in the copy's own line ends, as the line macros answer.
        AnswerLines(lines, text::ClipboardLineEnds(text) == text::LineEnd::Lf ? "\n" : "\r\n");
        return;
    }
    if (!SearchLine(lines.front())) return;
    int count = window_.Count();
    if (onSearched) onSearched(kind_, QString::number(count));
    Answer(count);
}

bool TAutoSearch::SearchLine(const SjisString& line) {
    if (kind_ == 0) {
        window_.ShowPage(0);
        std::string code = address::AutoSearchCode(line);
        if (code.empty()) return false;
        window_.EnterPostalCode(QString::fromStdString(code));
        return true;
    }
    window_.ShowPage(3);
    window_.EnterAddress(Q(address::DropLeadingCode(line)));
    return true;
}

SjisString TAutoSearch::LineAnswer(const SjisString& line) {
    if (text::TrimBlanks(line).empty() || !SearchLine(line)) return {};
    int count = window_.Count();
    if (count > 1) return "*";  // as the macros' lookups mark more than one entry
    if (count == 0) return {};
    return window_.BuildCopyText(kind_ == 0 ? address::kCopyLayout : address::kCopyCode);
}

// A copy of several lines: one answer line for each line, in place, so that the answers
// line up with the rows they came from; a line without a single entry stays empty ("*"
// for several). A long list shows its progress and can be cancelled, as a batch run can;
// a cancelled list leaves the user's copy on the clipboard.
void TAutoSearch::AnswerLines(const std::vector<SjisString>& lines, const std::string& end) {
    std::unique_ptr<TQtMsgBox> progress;
    if (lines.size() > kLinesWithoutProgress) {
        progress = std::make_unique<TQtMsgBox>();
        progress->Show(J("ただいま検索中です！"), true, 0, 0);
    }
    SjisString answer;
    size_t answered = 0, asked = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (progress && i > 0 && i % 10 == 0) {
            progress->SetText(J("ただいま検索中です") + "\r" + J("  処理済み行数=") +
                              std::to_string(i));
            if (progress->Cancelled()) return;
        }
        if (!text::TrimBlanks(lines[i]).empty()) ++asked;
        SjisString line = LineAnswer(lines[i]);
        if (!line.empty() && line != "*") ++answered;
        if (i > 0) answer += end;
        answer += line;
    }
    progress.reset();
    if (onSearched)
        onSearched(kind_, QString("%1 lines, %2 answered").arg(lines.size()).arg(answered));
    if (answered < asked) beep();
    if (answered > 0) Deliver(answer);
}

void TAutoSearch::RunLineMacro() {
    Watch(false);
    if (onSearched) onSearched(2, QString::fromStdString(macroName_));
    bool failed = false;
    {
        ThrottledPump pump(platform::CurrentMessagePump());
        platform::ScopedMessagePump pumpScope(pump);
        TQtMsgBox progress;
        linemacro::TYMacro runtime(session_, CurrentClipboard(), progress);
        // A broken macro would fail on every copy in any program, a box each time.
        runtime.lineErrorNote = "\r\r" + J("行マクロのエラーのため、自動検索を停止しました。");
        runtime.CopyClipToClip("!" + macroName_);
        failed = runtime.LastResult().outcome == linemacro::ConversionResult::Outcome::Failed;
    }
    if (failed) SwitchOff();
}

void TAutoSearch::Answer(int count) {
    if (count == 0) {
        beep();
    } else if (count == 1) {
        Deliver(window_.BuildCopyText(kind_ == 0 ? address::kCopyLayout : address::kCopyCode));
    } else {
        beep();
        beep();
        BringToFront();
    }
}

// The answer is written by a zero-time call, once the change that brought the input has
// been handled: the clipboard is not written from within its own change report.
void TAutoSearch::Deliver(SjisString answer) {
    answer_ = std::move(answer);
    copyPending_ = true;
    QTimer::singleShot(0, this, &TAutoSearch::WriteAnswer);
}

void TAutoSearch::WriteAnswer() {
    if (!copyPending_) return;
    copyPending_ = false;
    if (!ButtonDown()) return;
    CurrentClipboard().SetText(answer_);  // an empty layout leaves the clipboard empty
}

void TAutoSearch::BringToFront() {
    // Out of the task bar if need be, on top of the others; position and size stay.
    QWidget& window = window_.Widget();
    if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.raise();
    window.activateWindow();
    QCoreApplication::processEvents();
}

void TAutoSearch::Tick() {
    if (!ButtonDown()) {
        copyPending_ = false;
        Watch(false);
        return;
    }
    WriteAnswer();
}

}  // namespace zelmora::app
