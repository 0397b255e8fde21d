/*
 * Builds a group box that shows the stored lines of one rule file in a tree list and lets them be
 * edited through entry boxes and three buttons. Each item keeps its line's bytes as user data in
 * column 0, which Lines reads back, while the columns only show ShownRule's rendering of that
 * line. Choosing an item fills the boxes and enables 変更 and 削除. 追加 or 変更 rebuilds a line from the
 * boxes, and 削除 disables both buttons again. Connect needs the buttons made by AddButtons, so the
 * constructor keeps that order.
 */
#include "app/windows/options_rule_list.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <optional>

#include "app/qt_services/qt_text.h"
#include "app/windows/options_parts.h"
#include "settings/option_entries.h"

namespace zelmora::app {

using namespace options_parts;

TRuleList::TRuleList(QWidget* parent, const char* prefix, bool rule, const char* heading,
                     std::function<void()> beep)
    : QGroupBox(U(heading), parent), prefix_(prefix), rule_(rule), beep_(std::move(beep)) {
    // Made with this as parent, the grid becomes the box's layout; AddEntry and AddButtons fetch
    // it back through layout().
    auto* grid = new QGridLayout(this);
    list_ = new QTreeWidget(this);
    list_->setObjectName(Name("lst", prefix));
    list_->setRootIsDecorated(false);
    list_->setColumnCount(rule ? 2 : 1);
    if (rule)
        list_->setHeaderLabels({U("読み替え前の文字"), U("読み替え後の文字")});
    else
        list_->setHeaderLabels({U("文字の指定")});
    list_->header()->setSectionResizeMode(QHeaderView::Stretch);
    // The list spans row 0 over four columns, the labels and boxes take rows 1 and 2, and the
    // buttons take row 3.
    grid->addWidget(list_, 0, 0, 1, 4);
    // The order fixes the indexes Clicked and Edit rely on: entries_[0] is the before text,
    // entries_[1] the after text.
    if (rule) {
        AddEntry("Before", "読み替え前の文字");
        AddEntry("After", "読み替え後の文字");
    } else {
        AddEntry("", "文字の指定");
    }
    AddButtons();
    Connect();
}

void TRuleList::AddEntry(const char* suffix, const char* label) {
    auto* grid = static_cast<QGridLayout*>(layout());
    // Each box goes in the next free column: the first in column 0, the second in column 1.
    int column = static_cast<int>(entries_.size());
    auto* edit = NewEdit(Name("ed", prefix_.c_str(), suffix).toUtf8().constData(), this);
    edit->setAccessibleName(U(label));
    grid->addWidget(NewLabel(label, this), 1, column);
    grid->addWidget(edit, 2, column);
    entries_.push_back(edit);
}

void TRuleList::AddButtons() {
    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* suffix, const char* text, bool enabled) {
        auto* b = NewButton(Name("btn", prefix_.c_str(), suffix).toUtf8().constData(), text, this);
        b->setEnabled(enabled);
        buttons->addWidget(b);
        return b;
    };
    // Nothing is chosen yet, so only 追加 starts enabled.
    change_ = button("Change", "変更", false);
    delete_ = button("Delete", "削除", false);
    add_ = button("Add", "追加", true);
    buttons->addStretch();
    static_cast<QGridLayout*>(layout())->addLayout(buttons, 3, 0, 1, 4);
}

void TRuleList::Connect() {
    // All three signals lead to Clicked, so one choice may run it several times; each run only
    // sets the same texts again.
    connect(list_, &QTreeWidget::currentItemChanged, this, [this] { Clicked(); });
    // Space on the focused first item chooses it without moving the current item.
    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { Clicked(); });
    connect(list_, &QTreeWidget::itemClicked, this, [this] { Clicked(); });
    connect(change_, &QPushButton::clicked, this, [this] { Edit(false); });
    connect(add_, &QPushButton::clicked, this, [this] { Edit(true); });
    connect(delete_, &QPushButton::clicked, this, [this] { Delete(); });
}

// Items are appended after any already in the list.
void TRuleList::Load(const std::vector<SjisString>& lines) {
    for (const auto& line : lines) {
        auto* item = new QTreeWidgetItem(list_, ShownRule(line, rule_));
        item->setData(0, Qt::UserRole, Bytes(line));
    }
}

// The lines come back in list order as their stored bytes, not as the shown text.
std::vector<SjisString> TRuleList::Lines() const {
    std::vector<SjisString> lines;
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        lines.push_back(Sjis(list_->topLevelItem(i)->data(0, Qt::UserRole)));
    return lines;
}

void TRuleList::Clicked() {
    QTreeWidgetItem* item = ChosenItem(list_);
    // With no chosen item, the boxes and buttons stay as they are.
    if (!item) return;
    SjisString line = Sjis(item->data(0, Qt::UserRole));
    if (rule_) {
        auto [before, replacement] = settings::SplitRuleLine(line);
        entries_[0]->setText(Q(before));
        entries_[1]->setText(Q(replacement));
    } else {
        entries_[0]->setText(Q(line));
    }
    change_->setEnabled(true);
    delete_->setEnabled(true);
}

// When add is true a new item is appended; otherwise the chosen item is overwritten.
void TRuleList::Edit(bool add) {
    QLineEdit* first = entries_[0];
    QLineEdit* after = rule_ ? entries_[1] : nullptr;
    // In a rule list it beeps only when both boxes are empty, so a rule with one empty side is
    // accepted.
    if (first->text().isEmpty() && (!rule_ || after->text().isEmpty())) return beep_();
    std::optional<SjisString> before = EntryText(first);
    // When EntryText gives no text, the edit stops without a beep.
    if (!before) return;
    // A single-text list gets an empty placeholder here, which the next line does not use.
    std::optional<SjisString> replacement = rule_ ? EntryText(after) : SjisString();
    if (!replacement) return;
    SjisString line = rule_ ? settings::RuleLine(*before, *replacement) : *before;
    QTreeWidgetItem* item = add ? new QTreeWidgetItem(list_) : ChosenItem(list_);
    // Only a change can get here with no item, when nothing is chosen.
    if (!item) return beep_();
    QStringList shown = ShownRule(line, rule_);
    for (int c = 0; c < shown.size(); ++c) item->setText(c, shown[c]);
    item->setData(0, Qt::UserRole, Bytes(line));
}

void TRuleList::Delete() {
    QTreeWidgetItem* item = ChosenItem(list_);
    if (!item) return beep_();
    QSignalBlocker quiet(list_);  // the boxes do not take a neighbour
    delete item;
    // The blocker is still active, so clearing the current item emits no signal either, and the
    // buttons stay off until the next choice.
    list_->setCurrentItem(nullptr);
    change_->setEnabled(false);
    delete_->setEnabled(false);
}

}  // namespace zelmora::app
