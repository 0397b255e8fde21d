#include "app/windows/progress_window.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>

#include "app/qt_services/qt_text.h"
#include "platform/message_pump.h"

namespace zelmora::app {

namespace {
constexpr int kWidth = 350;
constexpr int kHeight = 100;
constexpr int kFrame = 3;
// The button keeps clear of the frame: 2 pixels of window, the 3-pixel frame, 2 of air.
constexpr int kButtonInset = 2 + kFrame + 2;
// A count moving on is laid out at most this often: the screen is not updated faster.
constexpr int kLayoutIntervalMs = 20;
}  // namespace

TQtMsgBox::TQtMsgBox(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      label_(new QLabel(this)),
      button_(new QPushButton(U("取消"), this)) {
    label_->setObjectName("lblProgress");
    button_->setObjectName("btnCancelProgress");
    setFixedSize(kWidth, kHeight);
    QFont font = label_->font();
    font.setBold(true);
    font.setPointSize(12);
    label_->setFont(font);
    label_->setAlignment(Qt::AlignCenter);
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    label_->setPalette(palette);
    button_->adjustSize();
    button_->move(kWidth - kButtonInset - button_->width(),
                  kHeight - kButtonInset - button_->height());
    connect(button_, &QPushButton::clicked, this, [this] { cancelled_ = true; });
    layoutTimer_.setSingleShot(true);
    connect(&layoutTimer_, &QTimer::timeout, this, &TQtMsgBox::PlaceLabel);
}

void TQtMsgBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QRect inner = rect().adjusted(2, 2, -2, -2);
    painter.fillRect(inner, palette().color(QPalette::ToolTipBase));
    painter.setPen(QPen(Qt::blue, kFrame));
    painter.drawRect(inner.adjusted(1, 1, -1, -1));
}

void TQtMsgBox::PlaceText(const std::string& text) {
    QString shown = Q(platform::ProgressDisplayText(text));
    shown.replace("\r\n", "\n");
    shown.replace('\r', '\n');  // the line macros' progress breaks its line with CR alone
    // Measuring the text is most of what an update costs, and a list's progress changes
    // every few lines. A text of the same length (a count moving on) keeps the label's
    // place until the interval is over; the text itself is set at once.
    bool sameLength = shown.size() == label_->text().size();
    label_->setText(shown);
    if (sameLength && placed_.isValid() && placed_.elapsed() < kLayoutIntervalMs) {
        if (!layoutTimer_.isActive())
            layoutTimer_.start(static_cast<int>(kLayoutIntervalMs - placed_.elapsed()));
        return;
    }
    PlaceLabel();
}

void TQtMsgBox::PlaceLabel() {
    layoutTimer_.stop();
    placed_.start();
    label_->adjustSize();
    QRect inner = rect().adjusted(2, 2, -2, -2);
    label_->move(inner.left() + (inner.width() - label_->width() + 1) / 2,
                 inner.top() + (inner.height() - label_->height() + 1) / 2);
}

void TQtMsgBox::Show(const std::string& text, bool withCancel, int pinLeft, int pinTop) {
    cancelled_ = false;
    button_->setVisible(withCancel);
    placed_.invalidate();  // a new showing is laid out at once
    PlaceText(text);
    QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QPoint at = screen.center() - QPoint(kWidth / 2, kHeight / 2);
    if (pinLeft >= 0) at.setX(screen.left());
    if (pinTop >= 0) at.setY(screen.top());
    move(at);
    show();
    raise();
    button_->raise();
    platform::CurrentMessagePump().ProcessMessages();
}

void TQtMsgBox::SetText(const std::string& text) {
    PlaceText(text);
    platform::CurrentMessagePump().ProcessMessages();
}

void TQtMsgBox::Hide() {
    hide();
}

}  // namespace zelmora::app
