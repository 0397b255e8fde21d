// TfrmZLMR: reading the dictionary at creation, at once or once the window is first drawn.

#include <QApplication>
#include <QTimer>

#include "app/windows/main_window.h"

namespace zelmora::app {

namespace {

// Starts the deferred reading after the grid's first drawing has reached the screen, and
// at once when input arrives before that: no key, click or drop is handled without it.
class LoadTrigger : public QObject {
  public:
    LoadTrigger(QObject* parent, const QWidget* drawn, std::function<void()> load)
        : QObject(parent), drawn_(drawn), load_(std::move(load)) {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Paint:
                // Posted: it runs once the drawing has been put on the screen.
                if (watched == drawn_) QTimer::singleShot(0, this, [this] { load_(); });
                break;
            case QEvent::KeyPress:
            case QEvent::ShortcutOverride:
            case QEvent::InputMethod:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::ContextMenu:
            case QEvent::DragEnter:
            case QEvent::Drop:
                load_();
                break;
            default:
                break;
        }
        return false;
    }

  private:
    const QWidget* drawn_;
    std::function<void()> load_;
};

}  // namespace

void TfrmZLMR::LoadDictionary() {
    try {
        dictionary::LoadDictionarySession(session_);
        Page2->FillPrefectures();
    } catch (const std::exception&) {
        // Ignored: without a general dictionary the last step says what to do.
    }
    Page2->ClearCities();
    Page3->SetPrefectures(Page2->Prefectures());
}

void TfrmZLMR::DeferDictionaryLoad() {
    loadTrigger_ = new LoadTrigger(this, GR1->viewport(), [this] { FinishDictionaryLoad(); });
}

void TfrmZLMR::FinishDictionaryLoad() {
    if (!loadPending_) return;
    loadPending_ = false;
    // Deleted later: this may run inside the trigger's own event filter.
    loadTrigger_->deleteLater();
    qApp->removeEventFilter(loadTrigger_);
    loadTrigger_ = nullptr;
    bool general = session_.generalPresent, business = session_.businessPresent;
    LoadDictionary();
    if (session_.generalPresent != general || session_.businessPresent != business)
        ApplyDictionaryPresence();
    if (onDictionaryRead) onDictionaryRead();
}

}  // namespace zelmora::app
