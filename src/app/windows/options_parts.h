#pragma once
// The small makers and readers the pages of the options window share (its .cpp files
// only), and the check of a typed entry.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "text/sjis_string.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace zelmora::app::options_parts {

inline constexpr const char* kNote = "注）「住所全体を指定」時の検索のときのみ有効です。";
inline constexpr const char* kBoxProperty = "items";  // the box text, CP932 with code 1

QLabel* NewLabel(const char* text, QWidget* parent);

QPushButton* NewButton(const char* name, const char* text, QWidget* parent);

QLineEdit* NewEdit(const char* name, QWidget* parent);

// The item the user chose: Qt makes the first item current, unselected, when a list gets
// the focus, and that must not count as a choice.
QTreeWidgetItem* ChosenItem(QTreeWidget* list);

int ChosenRow(QListWidget* list);

QString Name(const char* kind, const char* prefix, const char* suffix = "");

QByteArray Bytes(const SjisString& sjis);

SjisString Sjis(const QVariant& bytes);

QStringList ShownRule(const SjisString& line, bool rule);

// The box shows its items apart; the stored text keeps code 1 between them.
QString ShownBox(const SjisString& items);

// Shows message in an information box, then gives focus (when there is one) the focus.
void Refuse(const SjisString& message, QWidget* focus);

// The CP932 text of an entry box, or nothing (after a message) when it holds what a
// settings line cannot: control characters, characters Shift_JIS lacks, and for notation
// items "#" and "$".
std::optional<SjisString> EntryText(QLineEdit* box);

}  // namespace zelmora::app::options_parts
