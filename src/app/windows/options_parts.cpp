/*
 * Helpers shared by the options pages. They cover widget makers, list readers that ignore a
 * current item that is not selected, and conversions that let Shift_JIS bytes ride in a QVariant
 * property. They also give the display forms of rule lines and item boxes, and an entry check that
 * shows a message and returns nothing when it refuses.
 */
#include "app/windows/options_parts.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include "app/qt_services/qt_text.h"
#include "platform/dialogs.h"
#include "settings/notation_lines.h"
#include "settings/option_entries.h"
#include "text/encoding.h"

namespace zelmora::app {

using text::J;

namespace options_parts {

QLabel* NewLabel(const char* text, QWidget* parent) {
    return new QLabel(U(text), parent);
}

QPushButton* NewButton(const char* name, const char* text, QWidget* parent) {
    auto* button = new QPushButton(U(text), parent);
    button->setObjectName(name);
    // Without auto-default, a button does not become the default when it has the focus.
    button->setAutoDefault(false);
    return button;
}

QLineEdit* NewEdit(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

// The item the user chose: Qt makes the first item current, unselected, when a list gets
// the focus, and that must not count as a choice.
QTreeWidgetItem* ChosenItem(QTreeWidget* list) {
    QTreeWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? item : nullptr;
}

int ChosenRow(QListWidget* list) {
    QListWidgetItem* item = list->currentItem();
    // Gives -1 when there is no current item or when it is not selected.
    return item && item->isSelected() ? list->row(item) : -1;
}

QString Name(const char* kind, const char* prefix, const char* suffix) {
    // The parts are joined as they are: Name("ed", "Foo") gives "edFoo".
    return QString(kind) + prefix + suffix;
}

QByteArray Bytes(const SjisString& sjis) {
    // The explicit size keeps every byte, code 1 and zero bytes included.
    return QByteArray(sjis.data(), static_cast<qsizetype>(sjis.size()));
}

SjisString Sjis(const QVariant& bytes) {
    // A missing property converts to an empty byte array, and so to an empty text.
    return bytes.toByteArray().toStdString();
}

QStringList ShownRule(const SjisString& line, bool rule) {
    // A line that is not a rule fills one column. A rule line is split into two columns.
    if (!rule) return {Q(line)};
    auto [before, after] = settings::SplitRuleLine(line);
    return {Q(before), Q(after)};
}

// The box shows its items apart; the stored text keeps code 1 between them.
QString ShownBox(const SjisString& items) {
    QStringList shown;
    SjisString item;
    // The separator added at the end flushes the last item. "A", code 1, "B" becomes "A ┃ B". An
    // empty text still makes one empty item, which the check below turns into an empty QString.
    for (char c : items + settings::kBoxItemSeparator) {
        if (c != settings::kBoxItemSeparator) {
            item += c;
            continue;
        }
        shown << Q(item);
        item.clear();
    }
    return items.empty() ? QString() : shown.join(U(" ┃ "));
}

void Refuse(const SjisString& message, QWidget* focus) {
    platform::CurrentDialogs().MessageBox(message, "",
                                          {platform::Buttons::Ok, platform::Icon::Information});
    // A null focus only shows the message.
    if (focus) focus->setFocus();
}

std::optional<SjisString> EntryText(QLineEdit* box) {
    SjisString sjis;
    try {
        // The UTF-8 text is converted with Unmappable::Refuse, so a character that Shift_JIS lacks
        // throws.
        sjis = text::Utf8ToSjis(box->text().toStdString(), text::Unmappable::Refuse);
    } catch (const text::EncodingError&) {
        Refuse(J("Shift_JIS で表せない文字は使えません。"), box);
        return std::nullopt;
    }
    settings::EntryProblem problem = settings::CheckEntryText(sjis);
    // Any problem the settings check finds is refused with its own message, and the box takes the
    // focus.
    if (problem != settings::EntryProblem::None) {
        Refuse(settings::EntryProblemMessage(problem), box);
        return std::nullopt;
    }
    return sjis;
}
}  // namespace options_parts

}  // namespace zelmora::app
