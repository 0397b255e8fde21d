/*
 * The copy options page holds a hyphen check box and the list of every copy item. Beside it are
 * the chosen items in copy order, with select, remove, up and down buttons between the two lists,
 * and a box of town patterns that are not copied. LoadOnShowing fills the controls from stored
 * values, and Store appends them back into an OptionValues. The chosen list's current row drives
 * the remove, up and down buttons, which act on that row. Select adds the left list's current
 * item. Each beeps when its list has no current row.
 */
#include "app/windows/options_copy_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "app/controls/enter_controls.h"
#include "app/qt_services/qt_text.h"
#include "app/windows/options_parts.h"
#include "settings/copy_layout.h"
#include "settings/option_entries.h"
#include "settings/settings_error.h"
#include "text/encoding.h"

namespace zelmora::app {

using namespace options_parts;

TCopyPage::TCopyPage(std::function<void()> beep) : TOptionsPage("TabCopy", std::move(beep)) {
    auto* grid = new QGridLayout(this);
    grid->addWidget(NewLabel("クリップボードへのコピーの方法について設定をしてください。", this), 0,
                    0, 1, 3);
    hyphen_ = new QCheckBox(U("郵便番号の'-'(ハイフン)を付けない"), this);
    hyphen_->setObjectName("cbYHiphon");
    grid->addWidget(hyphen_, 1, 0, 1, 3);
    grid->addWidget(NewLabel("「まとめてコピー」のときの\nコピーする内容を選んでください。", this),
                    2, 0);
    grid->addWidget(
        NewLabel("「まとめてコピー」のときに、\nこの順番でクリップボードに\nコピーします。", this),
        2, 2);
    items_ = new QListWidget(this);
    GiveRowsRoom(items_);
    items_->setObjectName("lstCopyItems");
    // The left list holds every item settings::CopyItems gives, by name, and is not changed
    // afterwards.
    for (const auto& item : settings::CopyItems()) items_->addItem(U(item.name));
    chosen_ = new QListWidget(this);
    GiveRowsRoom(chosen_);
    chosen_->setObjectName("lstChosenItems");
    grid->addWidget(items_, 3, 0);
    grid->addWidget(chosen_, 3, 2);

    auto* middle = new QVBoxLayout;
    select_ = NewButton("btnSelect", "＞選択＞", this);
    remove_ = NewButton("btnRemove", "＜削除＜", this);
    up_ = NewButton("btnUp", "↑上へ", this);
    down_ = NewButton("btnDown", "↓下へ", this);
    middle->addStretch();
    for (QPushButton* b : {select_, remove_, up_, down_}) {
        // All four start disabled; the currentRowChanged handlers in Connect enable them once a
        // row becomes current.
        b->setEnabled(false);
        middle->addWidget(b);
    }
    middle->addStretch();
    grid->addLayout(middle, 3, 1);

    grid->addWidget(NewLabel("「町域」が指定文字列なら\nコピーしない", this), 4, 0);
    omit_ = new QPlainTextEdit(this);
    omit_->setObjectName("memOmit");
    // Six text lines high plus a small margin.
    omit_->setFixedHeight(omit_->fontMetrics().height() * 6 + 12);
    grid->addWidget(omit_, 4, 1, 1, 2);
    Connect();
}

// The lists and buttons: which button works when, Delete, the Tab order.
void TCopyPage::Connect() {
    // A click or an arrow key: whatever makes an item current.
    connect(items_, &QListWidget::currentRowChanged, this,
            [this](int row) { select_->setEnabled(select_->isEnabled() || row >= 0); });
    // A row of -1, as RemoveItem sets, leaves the buttons as they are; RemoveItem turns them off
    // itself. The select button, once enabled, stays enabled, so ChooseItem checks for a current
    // item again.
    connect(chosen_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) EnableButtons(true);
    });
    // Delete in the chosen list does what ＜削除＜ does.
    new QShortcut(
        QKeySequence::Delete, chosen_, this, [this] { RemoveItem(); }, Qt::WidgetShortcut);
    omit_->setTabChangesFocus(true);  // a TAB is no part of a pattern
    // Left list, the buttons between, right list, omit box: the order they are seen in.
    QWidget::setTabOrder(hyphen_, items_);
    // Each widget is chained to the next, so after hyphen_ Tab runs through items_, the four
    // buttons, chosen_ and then omit_.
    QWidget* previous = items_;
    for (QWidget* next : {static_cast<QWidget*>(select_), static_cast<QWidget*>(remove_),
                          static_cast<QWidget*>(up_), static_cast<QWidget*>(down_),
                          static_cast<QWidget*>(chosen_), static_cast<QWidget*>(omit_)}) {
        QWidget::setTabOrder(previous, next);
        previous = next;
    }
    connect(select_, &QPushButton::clicked, this, [this] { ChooseItem(); });
    connect(remove_, &QPushButton::clicked, this, [this] { RemoveItem(); });
    connect(up_, &QPushButton::clicked, this, [this] { MoveItem(-1); });
    connect(down_, &QPushButton::clicked, this, [this] { MoveItem(+1); });
}

void TCopyPage::EnableButtons(bool chosenSelected) {
    for (QPushButton* b : {remove_, up_, down_}) b->setEnabled(chosenSelected);
}

void TCopyPage::ChooseItem() {
    QListWidgetItem* item = items_->currentItem();
    if (!item) return Beep();
    // The left list is not changed, so the item can be added again.
    chosen_->addItem(item->text());  // the same item may be chosen more than once
}

void TCopyPage::RemoveItem() {
    int row = chosen_->currentRow();
    if (row < 0) return Beep();
    QSignalBlocker quiet(chosen_);  // no neighbour becomes selected
    delete chosen_->takeItem(row);
    // Clearing the current row happens with signals blocked, so no handler runs and the buttons
    // are turned off explicitly next.
    chosen_->setCurrentRow(-1);
    EnableButtons(false);
}

void TCopyPage::MoveItem(int delta) {
    int row = chosen_->currentRow();
    if (row < 0) return Beep();
    std::vector<SjisString> texts;
    // MoveListItem only gives the row the item lands on, worked out on a copy of the texts. The
    // widget items themselves are then moved.
    for (int i = 0; i < chosen_->count(); ++i) texts.push_back(S(chosen_->item(i)->text()));
    int moved = settings::MoveListItem(texts, row, delta);
    if (moved == row) return;  // at the top or bottom: nothing
    // For example, row 1 with delta +1 gives 2: the item is taken out of row 1 and inserted at 2,
    // so the items at rows 1 and 2 swap places.
    chosen_->insertItem(moved, chosen_->takeItem(row));
    chosen_->setCurrentRow(moved);
}

void TCopyPage::LoadOnShowing(const settings::OptionValues& values) {
    hyphen_->setChecked(values.yHiphon);
    // Clearing first keeps a second showing from adding the stored items twice.
    chosen_->clear();
    for (const auto& item : values.copyItems) chosen_->addItem(Q(item));
    QStringList omit;
    for (const auto& line : values.omitPatterns) omit << Q(line);
    // One omit pattern is shown per line.
    omit_->setPlainText(omit.join('\n'));
    hyphen_->setFocus();
}

void TCopyPage::Store(settings::OptionValues& values) const {
    values.yHiphon = hyphen_->isChecked();
    // Store appends rather than replaces, so a fresh OptionValues ends with exactly the shown
    // items in their shown order.
    for (int i = 0; i < chosen_->count(); ++i)
        values.copyItems.push_back(S(chosen_->item(i)->text()));
    // Every line is stored, empty ones too. An empty box gives one empty pattern, and "a\n" gives
    // "a" and then "".
    for (const QString& line : omit_->toPlainText().split('\n')) {
        try {
            values.omitPatterns.push_back(
                text::Utf8ToSjis(line.toStdString(), text::Unmappable::Refuse));
        } catch (const text::EncodingError&) {
            // The first line Shift_JIS cannot hold stops Store, with a message that names that
            // line. Patterns before it have already been appended.
            throw settings::SettingsError(
                text::J("「町域」が指定文字列ならコピーしない の欄に Shift_JIS で表せない"
                        "文字があります: ") +
                S(line));
        }
    }
}

}  // namespace zelmora::app
