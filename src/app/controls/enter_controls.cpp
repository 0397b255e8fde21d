#include "app/controls/enter_controls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

#include "app/qt_services/platform_services.h"
#include "app/qt_services/qt_text.h"
#include "dictionary/postal_field.h"
#include "text/numeric.h"

namespace zelmora::app {

namespace {

bool IsEditShortcut(QKeyEvent* key) {
    return key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut) ||
           key->matches(QKeySequence::Paste);
}

bool IsEnter(QKeyEvent* key) {
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

bool IsPlainDown(QKeyEvent* key) {
    return key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier;
}

// Enter moves on like Tab, and like Tab it lets the style show where the focus went
// (a button reached this way must look focused).
void ShowFocusMoves(QWidget* from) {
    from->window()->setAttribute(Qt::WA_KeyboardFocusChange);
}

}  // namespace

TRetEdit::TRetEdit(QWidget* parent) : QLineEdit(parent) {}

bool TRetEdit::event(QEvent* event) {
    // Leave Ctrl+C/X/V to the menu's shortcuts instead of taking them here.
    if (event->type() == QEvent::ShortcutOverride &&
        IsEditShortcut(static_cast<QKeyEvent*>(event))) {
        event->ignore();
        return true;
    }
    return QLineEdit::event(event);
}

void TRetEdit::keyPressEvent(QKeyEvent* event) {
    if (IsEnter(event)) {
        ShowFocusMoves(this);
        focusNextChild();
        return;
    }
    if (downLeaves_ && IsPlainDown(event)) {
        emit downPressed();
        return;
    }
    if (IsEditShortcut(event)) {  // no menu shortcut took it: do nothing on our own
        event->ignore();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TRetEdit::CopySelection() {
    if (!hasSelectedText()) return;
    emit copying();
    CurrentClipboard().SetText(S(selectedText()));
}

void TRetEdit::CutSelection() {
    if (!hasSelectedText()) return;
    emit copying();
    CurrentClipboard().SetText(S(selectedText()));
    int start = selectionStart();
    QString rest = text();
    rest.remove(start, selectedText().size());
    setText(rest);
    setCursorPosition(start);
}

bool TRetEdit::PasteFromClipboard() {
    return PasteText(Q(CurrentClipboard().GetText()));
}

bool TRetEdit::PasteText(const QString& pasted) {
    int start = hasSelectedText() ? selectionStart() : cursorPosition();
    int length = hasSelectedText() ? static_cast<int>(selectedText().size()) : 0;
    QString updated = text();
    updated.replace(start, length, pasted);
    if (!Accepts(updated)) {
        Beep();
        return false;
    }
    setText(updated);
    setCursorPosition(start + static_cast<int>(pasted.size()));
    return true;
}

namespace {

// Whether Qt connected the action to the field's slot (Qt 6.4 connects by name, later
// versions by pointer); the connection is taken away.
template <typename Slot>
bool TakeOver(QAction* action, QLineEdit* field, Slot slot, const char* name) {
    if (QObject::disconnect(action, &QAction::triggered, field, slot)) return true;
    QByteArray signature = QByteArray::number(QSLOT_CODE) + name + "()";
    return QObject::disconnect(action, SIGNAL(triggered()), field, signature.constData());
}

}  // namespace

// Qt's own menu, with cut, copy and paste going through the field's operations. Its
// actions are recognised by the slot Qt connected them to, not by their texts or names.
void TRetEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    for (QAction* action : menu->actions()) {
        if (TakeOver(action, this, &QLineEdit::paste, "paste")) {
            action->setObjectName("edit-paste");
            action->setEnabled(!isReadOnly() && !CurrentClipboard().GetText().empty());
            connect(action, &QAction::triggered, this, [this] { PasteFromClipboard(); });
        } else if (TakeOver(action, this, &QLineEdit::cut, "cut")) {
            action->setObjectName("edit-cut");
            connect(action, &QAction::triggered, this, [this] { CutSelection(); });
        } else if (TakeOver(action, this, &QLineEdit::copy, "copy")) {
            action->setObjectName("edit-copy");
            connect(action, &QAction::triggered, this, [this] { CopySelection(); });
        }
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TRetComboBox::keyPressEvent(QKeyEvent* event) {
    if (IsEnter(event)) {
        ShowFocusMoves(this);
        focusNextChild();
        return;
    }
    if (downLeaves_ && IsPlainDown(event)) {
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

bool TPostalEdit::Accepts(const QString& updated) const {
    return updated.isEmpty() || text::IsNumeric(S(updated));
}

bool TPostalEdit::PasteFromClipboard() {
    std::string pasted = CurrentClipboard().GetText();  // CP932
    std::string code = dictionary::WholePostalCode(pasted);
    if (!code.empty()) {
        setText(QString::fromStdString(code));  // shown as NNN-NNNN by Normalize
        setCursorPosition(static_cast<int>(text().size()));
        return true;
    }
    QString half;
    for (QChar c : Q(pasted)) {
        char digit = dictionary::PostalDigit(S(QString(c)));
        half += digit ? QChar(digit) : c;
    }
    if (!Prefix().isEmpty()) return PasteText(half);
    // The empty form "   -" holds nothing the paste should go beside.
    if (!Accepts(half)) {
        Beep();
        return false;
    }
    setText(half);
    setCursorPosition(static_cast<int>(Prefix().size()));
    return true;
}

// Qt asks the widget, not its attribute, whether to compose: without this answer an input
// method that is switched on composes full-width text into the field.
QVariant TPostalEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
    if (query == Qt::ImEnabled) return false;
    return TRetEdit::inputMethodQuery(query);
}

// Some input methods commit text even to a field that refuses composition.
void TPostalEdit::inputMethodEvent(QInputMethodEvent* event) {
    for (QChar c : event->commitString()) TypeCharacter(c);
    event->accept();
}

void TPostalEdit::TypeCharacter(QChar typed) {
    char c = dictionary::PostalDigit(S(QString(typed)));
    dictionary::PostalFieldText field{text().toStdString(), cursorPosition(),
                                      static_cast<int>(selectedText().size())};
    if (c && dictionary::AcceptPostalKey(c, field)) insert(QString(QChar(c)));
}

void TPostalEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Backspace) {
        dictionary::PostalFieldText field{text().toStdString(), cursorPosition(),
                                          static_cast<int>(selectedText().size())};
        if (!dictionary::AcceptPostalKey(dictionary::kBackspace, field)) return;
        TRetEdit::keyPressEvent(event);
        return;
    }
    QString typed = event->text();
    bool character = !typed.isEmpty() && typed[0].isPrint() &&
                     !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (character) {
        // One digit at a time; a key that brings several characters brings none.
        if (typed.size() == 1) TypeCharacter(typed[0]);
        return;  // every other character is dropped
    }
    TRetEdit::keyPressEvent(event);
}

// The X11 primary selection would paste past the key filter.
void TPostalEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton) return;
    TRetEdit::mouseReleaseEvent(event);
}

void TPostalEdit::Normalize() {
    if (normalizing_) return;
    normalizing_ = true;
    int selection = hasSelectedText() ? static_cast<int>(selectedText().size()) : 0;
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

TRetButton::TRetButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setAutoDefault(true);  // Enter presses it when it has the focus
}

void TRetButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    if (!hasFocus()) return;
    QPainter painter(this);
    QPen pen(palette().color(QPalette::WindowText));
    pen.setStyle(Qt::DotLine);
    painter.setPen(pen);
    painter.drawRect(rect().adjusted(4, 4, -5, -5));
}

namespace {

class TRoomyRows : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), option.fontMetrics.height() + 6));
        return size;
    }
};

}  // namespace

void GiveRowsRoom(QAbstractItemView* view) {
    view->setItemDelegate(new TRoomyRows(view));
}

TChoiceList::TChoiceList(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    GiveRowsRoom(this);
    // A click chooses its item even when it is the chosen one already.
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (item && item->isSelected()) emit chosen(false);
    });
}

QString TChoiceList::ChosenText() const {
    QList<QListWidgetItem*> items = selectedItems();
    return items.isEmpty() ? QString() : items.first()->text();
}

void TChoiceList::keyPressEvent(QKeyEvent* event) {
    if (IsEnter(event)) {
        ShowFocusMoves(this);
        focusNextChild();
        return;
    }
    QListWidgetItem* before = currentItem();
    QString chosenBefore = ChosenText();
    QListWidget::keyPressEvent(event);
    QListWidgetItem* now = currentItem();
    if (now && now->isSelected() && (now != before || ChosenText() != chosenBefore))
        emit chosen(true);
}

}  // namespace zelmora::app
