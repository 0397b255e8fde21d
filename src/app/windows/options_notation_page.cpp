/*
 * Builds the notation page. A list shows the notation lines, and the vector notationLines_ holds
 * their stored Shift_JIS text at the same indexes. Choosing a line splits it into the connector
 * box, the range/separator choice and four read-only item boxes, which the shared TItemEditor
 * edits. 変更 and 追加 check the boxes with CheckNotation and rebuild a line from them; 削除 drops the
 * chosen line. LoadOnCreation fills the list and the vector once, and Store copies the vector out.
 */
#include "app/windows/options_notation_page.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/controls/enter_controls.h"
#include "app/qt_services/qt_text.h"
#include "app/windows/options_item_editor.h"
#include "app/windows/options_parts.h"
#include "settings/notation_lines.h"
#include "settings/option_entries.h"
#include "text/encoding.h"

namespace zelmora::app {

using namespace options_parts;

TNotationPage::TNotationPage(std::function<void()> beep)
    : TOptionsPage("TabNotation", std::move(beep)) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        NewLabel("辞書内の繰り返し表現、範囲指定表現の指定\n"
                 "（自動的に検索可能形式列に読み替えます）",
                 this));
    notations_ = new QListWidget(this);
    GiveRowsRoom(notations_);
    notations_->setObjectName("lstNotations");
    layout->addWidget(notations_, 1);

    auto* group = new QGroupBox(U("区切りまたは範囲指定文字"), this);
    auto* groupRow = new QHBoxLayout(group);
    range_ = new QRadioButton(U("範囲"), group);
    range_->setObjectName("rbRange");
    separator_ = new QRadioButton(U("区切り文字"), group);
    separator_->setObjectName("rbSeparator");
    connector_ = NewEdit("edConnector", group);
    connector_->setAccessibleName(U("区切りまたは範囲指定文字"));
    // The box is wide enough for two "～" plus a margin, the most a connector of two Shift_JIS
    // bytes can show.
    connector_->setFixedWidth(connector_->fontMetrics().horizontalAdvance(U("～～")) + 24);
    groupRow->addWidget(range_);
    groupRow->addWidget(separator_);
    groupRow->addWidget(connector_);
    groupRow->addStretch();
    layout->addWidget(group);

    layout->addLayout(BuildBoxes());
    layout->addWidget(NewLabel(kNote, this));
    Connect();
}

// 導入部, 開始, 繰り返し and 最終, each read-only with its ▼ to the item editor, and the
// buttons 変更, 削除 and 追加 beside them.
QGridLayout* TNotationPage::BuildBoxes() {
    auto* boxes = new QGridLayout;
    struct BoxDef {
        QLineEdit** edit;
        const char* name;
        const char* button;
        const char* label;
    };
    // Each entry holds the address of the member it fills, so the loop can assign leadIn_, start_,
    // repeat_ and last_ through *def.edit.
    const BoxDef defs[] = {{&leadIn_, "edLeadIn", "btnLeadIn", "導入部"},
                           {&start_, "edStart", "btnStart", "開始"},
                           {&repeat_, "edRepeat", "btnRepeat", "繰り返し"},
                           {&last_, "edLast", "btnLast", "最終"}};
    int row = 0;
    for (const auto& def : defs) {
        auto* label = NewLabel(def.label, this);
        auto* edit = NewEdit(def.name, this);
        edit->setReadOnly(true);  // edited with the item editor only
        edit->setAccessibleName(U(def.label));
        auto* open = NewButton(def.button, "▼", this);
        open->setFixedWidth(open->fontMetrics().horizontalAdvance(U("▼")) + 16);
        open->setAccessibleName(U(def.label) + U(" ▼"));
        boxes->addWidget(label, row, 0);
        boxes->addWidget(edit, row, 1);
        boxes->addWidget(open, row, 2);
        *def.edit = edit;
        // The 繰り返し row's label and button are kept so that ChooseRange can disable that whole row.
        if (def.edit == &repeat_) {
            repeatLabel_ = label;
            repeatButton_ = open;
        }
        // The lambda captures its own box, so each ▼ opens the item editor on the box beside it.
        connect(open, &QPushButton::clicked, this, [this, edit] { OpenItemEditor(edit); });
        ++row;
    }
    auto* buttons = new QVBoxLayout;
    change_ = NewButton("btnNotationChange", "変更", this);
    delete_ = NewButton("btnNotationDelete", "削除", this);
    add_ = NewButton("btnNotationAdd", "追加", this);
    for (QPushButton* button : {change_, delete_, add_}) buttons->addWidget(button);
    // 変更 and 削除 stay disabled until Clicked loads a line.
    EnableLineButtons(false);
    buttons->addStretch();
    // The button column spans the four box rows, in column 3.
    boxes->addLayout(buttons, 0, 3, 4, 1);
    boxes->setColumnStretch(1, 1);
    return boxes;
}

void TNotationPage::Connect() {
    // This is checked before the toggled handlers are connected, so ChooseRange does not run at
    // construction. connectorShown_ stays empty and the 繰り返し row stays enabled.
    separator_->setChecked(true);
    // Switching fires toggled on both buttons. Only the one turning on acts, so ChooseRange runs
    // once.
    connect(range_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) ChooseRange(true);
    });
    connect(separator_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) ChooseRange(false);
    });
    // textEdited fires only on the user's typing, not on setText. The restore in ConnectorEdited
    // therefore does not call it again.
    connect(connector_, &QLineEdit::textEdited, this,
            [this](const QString& text) { ConnectorEdited(text); });
    // All three signals run Clicked, which reloads the same row each time, so a click that fires
    // several of them only repeats the same load.
    connect(notations_, &QListWidget::currentRowChanged, this, [this] { Clicked(); });
    connect(notations_, &QListWidget::itemClicked, this, [this] { Clicked(); });
    connect(notations_, &QListWidget::itemSelectionChanged, this, [this] { Clicked(); });
    connect(change_, &QPushButton::clicked, this, [this] { Edit(false); });
    connect(add_, &QPushButton::clicked, this, [this] { Edit(true); });
    connect(delete_, &QPushButton::clicked, this, [this] { Delete(); });
}

void TNotationPage::EnableLineButtons(bool enabled) {
    change_->setEnabled(enabled);
    delete_->setEnabled(enabled);
}

void TNotationPage::ChooseRange(bool range) {
    // On the user's switch the connector becomes "～" for a range or empty for a separator. While
    // Clicked is loading a line, the loaded connector is kept instead.
    if (!loadingNotation_) connector_->setText(range ? U("～") : QString());
    // Resynced so that ConnectorEdited restores this text when a later edit is refused.
    connectorShown_ = connector_->text();
    // A range fixes the connector and has no 繰り返し part, so those controls are disabled.
    connector_->setEnabled(!range);
    for (QWidget* w : {static_cast<QWidget*>(repeatLabel_), static_cast<QWidget*>(repeat_),
                       static_cast<QWidget*>(repeatButton_)})
        w->setEnabled(!range);
}

void TNotationPage::ConnectorEdited(const QString& text) {
    // At most two bytes of Shift_JIS, no control characters: anything else is not taken.
    SjisString sjis;
    bool fits = true;
    try {
        sjis = text::Utf8ToSjis(text.toStdString(), text::Unmappable::Refuse);
    } catch (const text::EncodingError&) {
        fits = false;
    }
    // size counts bytes, so each full-width Shift_JIS character counts as two toward
    // kMaxConnectorBytes.
    fits = fits && sjis.size() <= settings::kMaxConnectorBytes &&
           settings::CheckEntryText(sjis) == settings::EntryProblem::None;
    if (fits) {
        connectorShown_ = text;
        return;
    }
    // A refused edit puts back the last text that fitted and beeps, so the typed character
    // disappears.
    connector_->setText(connectorShown_);
    Beep();
}

void TNotationPage::SetBox(QLineEdit* box, const SjisString& items) {
    // The items are kept as raw bytes in a property, because the shown text is only their display
    // form and Items reads them back from there.
    box->setProperty(kBoxProperty, Bytes(items));
    box->setText(ShownBox(items));
}

SjisString TNotationPage::Items(const QLineEdit* box) {
    return Sjis(box->property(kBoxProperty));
}

SjisString TNotationPage::BoxText(const char* name) const {
    auto* box = findChild<QLineEdit*>(name);
    // An unknown object name gives an empty text.
    return box ? Items(box) : SjisString();
}

void TNotationPage::Clicked() {
    int row = ChosenRow(notations_);
    // ChosenRow gives -1 for an unselected current item, so a list that has merely gained the
    // focus loads nothing.
    if (row < 0 || row >= static_cast<int>(notationLines_.size())) return;
    settings::NotationBoxes boxes = settings::SplitNotationLine(notationLines_[row]);
    // While the flag is set, ChooseRange keeps the connector just loaded instead of replacing it
    // with "～" or an empty text.
    loadingNotation_ = true;
    connector_->setText(Q(boxes.connector));
    if (settings::IsRangeConnector(boxes.connector))
        range_->setChecked(true);
    else
        separator_->setChecked(true);
    // Called directly because setChecked on a button that is already checked emits no toggled.
    // This call still updates the enabling and connectorShown_.
    ChooseRange(settings::IsRangeConnector(boxes.connector));
    loadingNotation_ = false;
    SetBox(leadIn_, boxes.leadIn);
    SetBox(start_, boxes.start);
    SetBox(repeat_, boxes.repeat);
    SetBox(last_, boxes.last);
    EnableLineButtons(true);
}

void TNotationPage::Edit(bool add) {
    settings::NotationBoxes boxes{S(connector_->text()), Items(leadIn_), Items(start_),
                                  Items(repeat_), Items(last_)};
    settings::NotationProblem problem = settings::CheckNotation(boxes);
    // A missing connector is refused with a message for both 変更 and 追加, and the connector box
    // takes the focus.
    if (problem == settings::NotationProblem::NoConnector) {
        Beep();
        Refuse(settings::NotationProblemMessage(problem, boxes), connector_);
        return;
    }
    if (problem != settings::NotationProblem::None) {
        Beep();
        // 追加 only beeps; 変更 says what is missing.
        if (!add) Refuse(settings::NotationProblemMessage(problem, boxes), nullptr);
        return;
    }
    int row = ChosenRow(notations_);
    // 変更 with no chosen line only beeps.
    if (!add && (row < 0 || row >= static_cast<int>(notationLines_.size()))) return Beep();
    SjisString line = settings::BuildNotationLine(boxes);
    QString shown = Q(settings::NotationDisplayLine(line));
    if (add) {
        // The vector and the list always grow together, which keeps their indexes in step.
        notationLines_.push_back(line);
        notations_->addItem(shown);
        return;
    }
    // The stored line and its shown text are replaced at the same index.
    notationLines_[row] = line;
    notations_->item(row)->setText(shown);
}

void TNotationPage::Delete() {
    int row = ChosenRow(notations_);
    if (row < 0 || row >= static_cast<int>(notationLines_.size())) return Beep();
    notationLines_.erase(notationLines_.begin() + row);
    QSignalBlocker quiet(notations_);  // the boxes do not take a neighbour
    delete notations_->takeItem(row);
    // With no current row, 変更 and 削除 are disabled to match. The blocker lifts when the function
    // returns.
    notations_->setCurrentRow(-1);
    EnableLineButtons(false);
}

void TNotationPage::OpenItemEditor(QLineEdit* box) {
    // Until UseItemEditor has been called, the ▼ buttons do nothing.
    if (!itemEditor_) return;
    // onAccept is set anew on each open, so the one editor writes back to whichever box opened it.
    itemEditor_->onAccept = [this, box](const SjisString& items) { SetBox(box, items); };
    itemEditor_->Open(Items(box), box);
}

void TNotationPage::LoadOnCreation(const settings::OptionValues& values) {
    // The list items are added in vector order, so row i shows notationLines_[i].
    notationLines_ = values.repeatNotations;
    for (const auto& line : notationLines_)
        notations_->addItem(Q(settings::NotationDisplayLine(line)));
}

void TNotationPage::Store(settings::OptionValues& values) const {
    // Only the stored lines are written. The boxes' unsaved contents are not.
    values.repeatNotations = notationLines_;
}

}  // namespace zelmora::app
