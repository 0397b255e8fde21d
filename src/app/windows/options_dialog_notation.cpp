// TDlgOption1: the page of repeat and range notations (ZEDOROR3.CFG).

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/controls/enter_controls.h"
#include "app/qt_services/file_dialogs.h"
#include "app/qt_services/platform_services.h"
#include "app/qt_services/qt_text.h"
#include "app/windows/options_dialog.h"
#include "app/windows/options_parts.h"
#include "platform/dialogs.h"
#include "settings/copy_layout.h"
#include "settings/notation_lines.h"
#include "settings/settings_error.h"
#include "text/encoding.h"

namespace zelmora::app {

using namespace options_parts;
using text::J;

// The page is built from a list of notation lines, the range or separator choice with its
// connector box, the four item boxes and a note. ConnectNotationPage then wires them.
QWidget* TDlgOption1::BuildNotationPage() {
    auto* page = new QWidget;
    page->setObjectName("TabNotation");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(
        NewLabel("辞書内の繰り返し表現、範囲指定表現の指定\n"
                 "（自動的に検索可能形式列に読み替えます）",
                 page));
    notations_ = new QListWidget(page);
    GiveRowsRoom(notations_);
    notations_->setObjectName("lstNotations");
    // Stretch factor 1 lets the list take the page's spare height.
    layout->addWidget(notations_, 1);

    auto* group = new QGroupBox(U("区切りまたは範囲指定文字"), page);
    auto* groupRow = new QHBoxLayout(group);
    range_ = new QRadioButton(U("範囲"), group);
    range_->setObjectName("rbRange");
    separator_ = new QRadioButton(U("区切り文字"), group);
    separator_->setObjectName("rbSeparator");
    connector_ = NewEdit("edConnector", group);
    connector_->setAccessibleName(U("区切りまたは範囲指定文字"));
    // Wide enough for two ～ plus a margin.
    connector_->setFixedWidth(connector_->fontMetrics().horizontalAdvance(U("～～")) + 24);
    groupRow->addWidget(range_);
    groupRow->addWidget(separator_);
    groupRow->addWidget(connector_);
    groupRow->addStretch();
    layout->addWidget(group);

    QGridLayout* boxes = BuildNotationBoxes(page);
    layout->addLayout(boxes);
    layout->addWidget(NewLabel(kNote, page));

    ConnectNotationPage(page);
    return page;
}

// 導入部, 開始, 繰り返し and 最終, each read-only with its ▼ to the item editor, and the
// buttons 変更, 削除 and 追加 beside them.
QGridLayout* TDlgOption1::BuildNotationBoxes(QWidget* page) {
    auto* boxes = new QGridLayout;
    // Each entry pairs the member that receives the box with its names, so one loop builds all
    // four rows.
    struct BoxDef {
        QLineEdit** edit;
        const char* name;
        const char* button;
        const char* label;
    };
    const BoxDef defs[] = {{&leadIn_, "edLeadIn", "btnLeadIn", "導入部"},
                           {&start_, "edStart", "btnStart", "開始"},
                           {&repeat_, "edRepeat", "btnRepeat", "繰り返し"},
                           {&last_, "edLast", "btnLast", "最終"}};
    int row = 0;
    for (const auto& def : defs) {
        auto* label = NewLabel(def.label, page);
        auto* edit = NewEdit(def.name, page);
        edit->setReadOnly(true);  // edited with the item editor only
        edit->setAccessibleName(U(def.label));
        auto* open = NewButton(def.button, "▼", page);
        open->setFixedWidth(open->fontMetrics().horizontalAdvance(U("▼")) + 16);
        open->setAccessibleName(U(def.label) + U(" ▼"));
        boxes->addWidget(label, row, 0);
        boxes->addWidget(edit, row, 1);
        boxes->addWidget(open, row, 2);
        *def.edit = edit;
        // The repeat row's label and button are kept so ChooseRange can disable the whole row in
        // range mode.
        if (def.edit == &repeat_) {
            repeatLabel_ = label;
            repeatButton_ = open;
        }
        // Each ▼ captures its own box, so the editor writes back to that box.
        connect(open, &QPushButton::clicked, this, [this, edit] { OpenItemEditor(edit); });
        ++row;
    }
    auto* buttons = new QVBoxLayout;
    for (auto [name, text] : {std::pair{"btnNotationChange", "変更"},
                              {"btnNotationDelete", "削除"},
                              {"btnNotationAdd", "追加"}}) {
        auto* button = NewButton(name, text, page);
        // Only 追加 starts enabled; NotationClicked enables 変更 and 削除 once a line is chosen.
        button->setEnabled(std::string(name) == "btnNotationAdd");
        buttons->addWidget(button);
    }
    buttons->addStretch();
    // The button column spans all four box rows.
    boxes->addLayout(buttons, 0, 3, 4, 1);
    boxes->setColumnStretch(1, 1);
    return boxes;
}

void TDlgOption1::ConnectNotationPage(QWidget* page) {
    // The box is checked before the toggled handlers are connected, so building the page runs no
    // ChooseRange and the repeat row starts enabled.
    separator_->setChecked(true);
    // Only the button turning on acts; the one turning off gets toggled(false), which is ignored,
    // so each switch calls ChooseRange once.
    connect(range_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) ChooseRange(true);
    });
    connect(separator_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) ChooseRange(false);
    });
    connect(connector_, &QLineEdit::textEdited, this, &TDlgOption1::ConnectorEdited);
    // All three signals call NotationClicked. A click on the row that is already current changes
    // no row but still reloads the boxes.
    connect(notations_, &QListWidget::currentRowChanged, this, &TDlgOption1::NotationClicked);
    connect(notations_, &QListWidget::itemClicked, this, &TDlgOption1::NotationClicked);
    connect(notations_, &QListWidget::itemSelectionChanged, this, &TDlgOption1::NotationClicked);
    connect(page->findChild<QPushButton*>("btnNotationChange"), &QPushButton::clicked, this,
            [this] { NotationEdit(false); });
    connect(page->findChild<QPushButton*>("btnNotationAdd"), &QPushButton::clicked, this,
            [this] { NotationEdit(true); });
    connect(page->findChild<QPushButton*>("btnNotationDelete"), &QPushButton::clicked, this,
            &TDlgOption1::NotationDelete);
}

void TDlgOption1::ChooseRange(bool range) {
    // A user's choice sets the connector to ～ for range or clears it for separator. While
    // NotationClicked loads a line, the connector text it just set is kept instead.
    if (!loadingNotation_) connector_->setText(range ? U("～") : QString());
    // connectorShown_ is the last accepted text, which ConnectorEdited restores on a refused edit.
    connectorShown_ = connector_->text();
    connector_->setEnabled(!range);
    for (QWidget* w : {static_cast<QWidget*>(repeatLabel_), static_cast<QWidget*>(repeat_),
                       static_cast<QWidget*>(repeatButton_)})
        w->setEnabled(!range);
}

// textEdited fires only for user edits, not for setText, so restoring connectorShown_ below does
// not come back here.
void TDlgOption1::ConnectorEdited(const QString& text) {
    // At most two bytes of Shift_JIS, no control characters: anything else is not taken.
    SjisString sjis;
    bool fits = true;
    try {
        sjis = text::Utf8ToSjis(text.toStdString(), text::Unmappable::Refuse);
    } catch (const text::EncodingError&) {
        fits = false;
    }
    // Going by the limit of two bytes noted above: one full-width character takes two bytes in
    // Shift_JIS and fits, and typing an ASCII character after it makes three and is refused.
    fits = fits && sjis.size() <= settings::kMaxConnectorBytes &&
           settings::CheckEntryText(sjis) == settings::EntryProblem::None;
    if (fits) {
        connectorShown_ = text;
        return;
    }
    connector_->setText(connectorShown_);
    beep();
}

void TDlgOption1::SetBox(QLineEdit* box, const SjisString& items) {
    // The full items live in a property as bytes, and the text shows only the ShownBox form.
    // BoxText and the item editor read the property, never the text.
    box->setProperty(kBoxProperty, Bytes(items));
    box->setText(ShownBox(items));
}

SjisString TDlgOption1::BoxText(const char* name) const {
    auto* box = Child<QLineEdit>(name);
    // An unknown object name gives an empty text.
    return box ? Sjis(box->property(kBoxProperty)) : SjisString();
}

void TDlgOption1::NotationClicked() {
    int row = ChosenRow(notations_);
    // A row outside notationLines_, such as -1 after a deletion, loads nothing.
    if (row < 0 || row >= static_cast<int>(notationLines_.size())) return;
    settings::NotationBoxes boxes = settings::SplitNotationLine(notationLines_[row]);
    // This flag makes ChooseRange, when fired by the radio toggle, keep the connector just set
    // instead of replacing it with ～ or an empty text.
    loadingNotation_ = true;
    connector_->setText(Q(boxes.connector));
    if (settings::IsRangeConnector(boxes.connector))
        range_->setChecked(true);
    else
        separator_->setChecked(true);
    // It is also called directly because checking a button that is already checked emits no
    // toggled, which would leave the repeat row's state from before.
    ChooseRange(settings::IsRangeConnector(boxes.connector));
    loadingNotation_ = false;
    SetBox(leadIn_, boxes.leadIn);
    SetBox(start_, boxes.start);
    SetBox(repeat_, boxes.repeat);
    SetBox(last_, boxes.last);
    Child<QPushButton>("btnNotationChange")->setEnabled(true);
    Child<QPushButton>("btnNotationDelete")->setEnabled(true);
}

void TDlgOption1::NotationEdit(bool add) {
    settings::NotationBoxes boxes{S(connector_->text()), BoxText("edLeadIn"), BoxText("edStart"),
                                  BoxText("edRepeat"), BoxText("edLast")};
    settings::NotationProblem problem = settings::CheckNotation(boxes);
    // A missing connector is refused on both 追加 and 変更, with the connector box passed to Refuse.
    if (problem == settings::NotationProblem::NoConnector) {
        beep();
        Refuse(settings::NotationProblemMessage(problem, boxes), connector_);
        return;
    }
    if (problem != settings::NotationProblem::None) {
        beep();
        // 追加 only beeps; 変更 says what is missing.
        if (!add) Refuse(settings::NotationProblemMessage(problem, boxes), nullptr);
        return;
    }
    int row = ChosenRow(notations_);
    // 変更 needs a chosen line inside notationLines_; otherwise it only beeps.
    if (!add && (row < 0 || row >= static_cast<int>(notationLines_.size()))) return beep();
    // The stored line and its display form differ: notationLines_ keeps the stored line at the
    // same index as its list row.
    SjisString line = settings::BuildNotationLine(boxes);
    QString shown = Q(settings::NotationDisplayLine(line));
    if (add) {
        // Line and list item are added together, so row i of the list always shows
        // notationLines_[i].
        notationLines_.push_back(line);
        notations_->addItem(shown);
        return;
    }
    notationLines_[row] = line;
    notations_->item(row)->setText(shown);
}

void TDlgOption1::NotationDelete() {
    int row = ChosenRow(notations_);
    if (row < 0 || row >= static_cast<int>(notationLines_.size())) return beep();
    notationLines_.erase(notationLines_.begin() + row);
    QSignalBlocker quiet(notations_);  // the boxes do not take a neighbour
    delete notations_->takeItem(row);
    // With no current row, 変更 and 削除 are off again. The boxes keep the deleted line's values, so
    // 追加 can put it back.
    notations_->setCurrentRow(-1);
    Child<QPushButton>("btnNotationChange")->setEnabled(false);
    Child<QPushButton>("btnNotationDelete")->setEnabled(false);
}

void TDlgOption1::OpenItemEditor(QLineEdit* box) {
    // onAccept is replaced on each opening, so accepting writes into the box whose ▼ was pressed.
    itemEditor_->onAccept = [this, box](const SjisString& items) { SetBox(box, items); };
    // The editor starts from the stored items in the property, not from the shown text.
    itemEditor_->Open(Sjis(box->property(kBoxProperty)), box);
}

}  // namespace zelmora::app
