#pragma once
// TMsgBox, the window's ProgressReporter: a borderless 350 x 100 box on top of the others,
// framed in blue, with a centred bold blue text and an optional "取消" button.

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "platform/progress.h"

namespace zelmora::app {

class TQtMsgBox : public QWidget, public platform::ProgressReporter {
    Q_OBJECT
  public:
    explicit TQtMsgBox(QWidget* parent = nullptr);

    void Show(const std::string& text, bool withCancel, int pinLeft, int pinTop) override;
    void SetText(const std::string& text) override;
    void Hide() override;
    bool Cancelled() const override { return cancelled_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void PlaceText(const std::string& text);
    void PlaceLabel();
    QLabel* label_;
    QPushButton* button_;
    bool cancelled_ = false;
    QElapsedTimer placed_;  // since the label was last measured and centred
    QTimer layoutTimer_;    // places a text whose measuring was put off
};

}  // namespace zelmora::app
