#pragma once
// Input controls of the main window: edits and combo boxes in which Enter moves on to the
// next control, the postal-code field txtYubin, and the list boxes of the list page.

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace zelmora::app {

// An input field of the window. Its Ctrl+C/X/V go to the window's 編集 commands, which
// call the clipboard operations below; the field's own right-click menu calls them too,
// so every route applies the same rules (the postal-code field accepts only numbers).
class TRetEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit TRetEdit(QWidget* parent = nullptr);

    // Down-arrow leaves the field through downPressed instead of being ignored.
    void SetDownLeaves(bool leaves) { downLeaves_ = leaves; }

    // The selected text onto the window's clipboard (nothing without a selection).
    void CopySelection();
    void CutSelection();
    // The clipboard text replaces the selection (or goes in at the caret); a text the field
    // refuses leaves it unchanged with a beep. False when refused.
    virtual bool PasteFromClipboard();

  signals:
    void downPressed();
    // Just before the field puts text on the clipboard (copy or cut, by any route).
    void copying();

  protected:
    // Puts the pasted text in place of the selection (or at the caret) when Accepts takes
    // the result; beeps otherwise.
    bool PasteText(const QString& pasted);
    // Whether the field may hold this text after a paste.
    virtual bool Accepts(const QString&) const { return true; }
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    bool downLeaves_ = false;
};

class TRetComboBox : public QComboBox {
    Q_OBJECT
  public:
    using QComboBox::QComboBox;
    // Down-arrow leaves the box through downPressed instead of choosing the next item.
    void SetDownLeaves(bool leaves) { downLeaves_ = leaves; }

  signals:
    void downPressed();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    bool downLeaves_ = false;
};

// txtYubin: digits and Backspace only, kept in the form NNN-NNNN as the user types.
// Input methods stay off here; text they commit anyway goes through the key rules.
class TPostalEdit : public TRetEdit {
    Q_OBJECT
  public:
    explicit TPostalEdit(QWidget* parent = nullptr);
    // The search prefix of the current text (trailing hyphen and blanks removed).
    QString Prefix() const;
    // A whole code ("100-0001", "〒100-0001", full-width digits) replaces the field's text;
    // other text goes in as the numbers rule allows. The empty form "   -" counts as empty.
    bool PasteFromClipboard() override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

  signals:
    // After every change of the text, once it has been normalised.
    void normalized();

  protected:
    bool Accepts(const QString& text) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    // One typed character through the key filter: digits of either width only.
    void TypeCharacter(QChar typed);
    void Normalize();
    bool normalizing_ = false;
};

// A push button that Enter presses (as Space does) and that shows the focus with a dotted
// frame inside its edge, plainer than the style's faint outline.
class TRetButton : public QPushButton {
    Q_OBJECT
  public:
    TRetButton(const QString& text, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// A list box that answers the user's choices only: a click on an item (also on the one
// already chosen) or a key that moves the choice. Qt's own moves of the current row (when
// the list gets the focus, say) choose nothing.
// Gives every row of a list room for kanji: the font's height and 3 pixels above and below.
void GiveRowsRoom(QAbstractItemView* view);

class TChoiceList : public QListWidget {
    Q_OBJECT
  public:
    explicit TChoiceList(QWidget* parent = nullptr);
    // The chosen item's text, or "" when none is chosen.
    QString ChosenText() const;

  signals:
    // byKey: chosen by an arrow key (the focus stays), not by a click.
    void chosen(bool byKey);

  protected:
    // Arrows choose within the list; Enter moves on to the next control as Tab does.
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace zelmora::app
