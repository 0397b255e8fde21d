#pragma once
// Input controls of the main window: edits and combo boxes in which Enter moves on to the
// next control, and the postal-code field txtYubin.

#include <QComboBox>
#include <QLineEdit>

namespace zelmora::app {

// An input field of the window. Its Ctrl+C/X/V go to the window's 編集 commands, which
// apply the window's own rules (the postal-code field accepts only numbers, say).
class TRetEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit TRetEdit(QWidget* parent = nullptr);

  signals:
    void downPressed();

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

class TRetComboBox : public QComboBox {
    Q_OBJECT
  public:
    using QComboBox::QComboBox;

  signals:
    void downPressed();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// txtYubin: digits and Backspace only, kept in the form NNN-NNNN as the user types.
class TPostalEdit : public TRetEdit {
    Q_OBJECT
  public:
    explicit TPostalEdit(QWidget* parent = nullptr);
    // The search prefix of the current text (trailing hyphen and blanks removed).
    QString Prefix() const;

  signals:
    // After every change of the text, once it has been normalised.
    void normalized();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void Normalize();
    bool normalizing_ = false;
};

}  // namespace zelmora::app
