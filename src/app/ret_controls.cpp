/*
 * Provides edits and combo boxes in which Enter without Ctrl or Alt moves focus to the next
 * control, and a bare Down arrow emits downPressed instead of reaching Qt. The edit refuses Copy,
 * Cut and Paste at the ShortcutOverride stage, so window-level shortcuts receive them. The postal
 * edit checks each key against the dictionary rules, using the current text, caret and selection
 * length. It passes every text change through NormalizePostalField, and it shuts off middle-click
 * paste, drops and the menu's paste.
 */
#include "app/ret_controls.h"

#include <QKeyEvent>
#include <QMenu>

#include "dictionary/postal_field.h"

namespace zelmora::app {

namespace {

// True for the platform's standard Copy, Cut and Paste sequences, whatever keys they map to.
bool IsEditShortcut(QKeyEvent* key) {
    return key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut) ||
           key->matches(QKeySequence::Paste);
}

// Return and keypad Enter both count, with Shift allowed; with Ctrl or Alt held, the key falls
// through to the base handlers.
bool IsEnter(QKeyEvent* key) {
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

}  // namespace

TRetEdit::TRetEdit(QWidget* parent) : QLineEdit(parent) {}

bool TRetEdit::event(QEvent* event) {
    // Leave Ctrl+C/X/V to the menu's shortcuts instead of taking them here.
    if (event->type() == QEvent::ShortcutOverride &&
        IsEditShortcut(static_cast<QKeyEvent*>(event))) {
        // Ignoring the event while returning true stops QLineEdit from claiming the shortcut, so
        // Qt offers it to the window-level shortcuts.
        event->ignore();
        return true;
    }
    return QLineEdit::event(event);
}

void TRetEdit::keyPressEvent(QKeyEvent* event) {
    if (IsEnter(event)) {
        focusNextChild();
        return;
    }
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier) {
        emit downPressed();
        return;
    }
    if (IsEditShortcut(event)) {  // no menu shortcut took it: do nothing on our own
        event->ignore();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TRetComboBox::keyPressEvent(QKeyEvent* event) {
    if (IsEnter(event)) {
        focusNextChild();
        return;
    }
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier) {
        emit downPressed();
        return;
    }
    QComboBox::keyPressEvent(event);
}

TPostalEdit::TPostalEdit(QWidget* parent) : TRetEdit(parent) {
    setMaxLength(8);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setAcceptDrops(false);  // dropped text would pass the key filter by
    connect(this, &QLineEdit::textChanged, this, [this] { Normalize(); });
}

QString TPostalEdit::Prefix() const {
    return QString::fromStdString(dictionary::PostalSearchPrefix(text().toStdString()));
}

void TPostalEdit::keyPressEvent(QKeyEvent* event) {
    // Taken before the key acts, so the rules judge the key against the text, caret and selection
    // as they stand.
    dictionary::PostalFieldText field{text().toStdString(), cursorPosition(),
                                      static_cast<int>(selectedText().size())};
    if (event->key() == Qt::Key_Backspace) {
        if (!dictionary::AcceptPostalKey(dictionary::kBackspace, field)) return;
        TRetEdit::keyPressEvent(event);
        return;
    }
    QString typed = event->text();
    bool character = typed.size() == 1 && typed[0].isPrint() &&
                     !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (character) {
        // toLatin1 gives 0 for characters outside Latin-1, and those then fail the digit test.
        char c = typed[0].toLatin1();
        if (c >= '0' && c <= '9' && dictionary::AcceptPostalKey(c, field))
            TRetEdit::keyPressEvent(event);
        return;  // every other character is dropped
    }
    TRetEdit::keyPressEvent(event);
}

// The X11 primary selection would paste past the key filter.
void TPostalEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton) return;
    TRetEdit::mouseReleaseEvent(event);
}

// Pasting from the field's own menu would pass the key filter by: it is left out there
// (the 編集 menu and Ctrl+V paste through the window's check).
void TPostalEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    for (QAction* action : menu->actions())
        if (action->objectName() == "edit-paste") menu->removeAction(action);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TPostalEdit::Normalize() {
    // setText below fires textChanged again; the flag turns that nested call away.
    if (normalizing_) return;
    normalizing_ = true;
    int selection = hasSelectedText() ? static_cast<int>(selectedText().size()) : 0;
    // With a selection the caret is taken as its start, so caret and length span the selected text
    // whichever way it was dragged.
    int caret = hasSelectedText() ? selectionStart() : cursorPosition();
    dictionary::PostalFieldText field =
        dictionary::NormalizePostalField({text().toStdString(), caret, selection});
    QString normalizedText = QString::fromStdString(field.text);
    if (normalizedText != text()) setText(normalizedText);
    if (field.selection > 0)
        setSelection(field.caret, field.selection);
    else
        setCursorPosition(field.caret);
    normalizing_ = false;
    emit normalized();
}

}  // namespace zelmora::app
