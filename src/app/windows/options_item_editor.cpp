/*
 * A pop-up panel that edits one notation box as a grid of rows, each row holding a kind combo box
 * and a text line edit as cell widgets. Open turns the box text into rows, places the panel under
 * the given widget inside the parent window, and focuses the first text. 挿入 and 削除 act on the
 * current row, which eventFilter keeps in step with whichever box has the focus. Accept converts
 * and checks every 任意の文字 text as Shift_JIS and stops at the first one refused; otherwise it hands
 * the rebuilt box text to onAccept and hides the panel.
 */
#include "app/windows/options_item_editor.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "app/qt_services/qt_text.h"
#include "platform/dialogs.h"
#include "text/encoding.h"

namespace zelmora::app {

using settings::ItemChoice;
using settings::ItemRow;

namespace {

// The choices of column 1, in the order of ItemChoice after None.
const char* const kChoices[] = {"9 数字", "A ｱﾙﾌｧﾍﾞｯﾄ", "任意の文字"};

// None maps to -1, which leaves the combo box with no current item, and ChoiceOf maps -1 back to
// None, so the two functions undo each other.
int ChoiceIndex(ItemChoice choice) {
    switch (choice) {
        case ItemChoice::Digit:
            return 0;
        case ItemChoice::Letter:
            return 1;
        case ItemChoice::Text:
            return 2;
        case ItemChoice::None:
            break;
    }
    return -1;
}

// Any index outside 0 to 2, such as the -1 of an empty combo box, gives None.
ItemChoice ChoiceOf(int index) {
    switch (index) {
        case 0:
            return ItemChoice::Digit;
        case 1:
            return ItemChoice::Letter;
        case 2:
            return ItemChoice::Text;
    }
    return ItemChoice::None;
}

}  // namespace

TItemEditor::TItemEditor(QWidget* parent) : QFrame(parent) {
    setObjectName("ItemEditor");
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    grid_ = new QTableWidget(0, 2, this);
    grid_->setObjectName("grdItems");
    grid_->setHorizontalHeaderLabels({U("種類"), U("文字")});
    grid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 12);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid's own editor never opens. Its cells carry only accessible text, and the boxes set
    // in them do all the typing.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setFocusPolicy(Qt::NoFocus);  // the cells' own boxes take the focus
    auto* layout = new QGridLayout(this);
    layout->addWidget(grid_, 0, 0, 1, 4);
    const std::pair<const char*, const char*> buttons[] = {{"btnItemInsert", "挿入"},
                                                           {"btnItemDelete", "削除"},
                                                           {"btnItemOK", "ＯＫ"},
                                                           {"btnItemCancel", "取消"}};
    int column = 0;
    for (auto [name, text] : buttons) {
        auto* button = new QPushButton(U(text), this);
        button->setObjectName(name);
        button->setAutoDefault(false);
        // The four buttons sit in row 1, in columns 0 to 3, under the grid, which spans those four
        // columns.
        layout->addWidget(button, 1, column++);
    }
    connect(findChild<QPushButton*>("btnItemInsert"), &QPushButton::clicked, this,
            [this] { InsertRow(std::max(grid_->currentRow(), 0), ItemRow{}); });
    connect(findChild<QPushButton*>("btnItemDelete"), &QPushButton::clicked, this, [this] {
        if (grid_->rowCount() <= 1) return;  // at least one row stays
        // With no current row, row 0 is the one removed.
        grid_->removeRow(std::max(grid_->currentRow(), 0));
    });
    connect(findChild<QPushButton*>("btnItemOK"), &QPushButton::clicked, this,
            &TItemEditor::Accept);
    // Cancel only hides the panel. The rows stay until the next Open replaces them through
    // SetRows.
    connect(findChild<QPushButton*>("btnItemCancel"), &QPushButton::clicked, this, &QWidget::hide);
    resize(330, 220);
    hide();
}

void TItemEditor::InsertRow(int at, const ItemRow& row) {
    grid_->insertRow(at);
    auto* choice = new QComboBox(grid_);  // a choice only: no typing, no Delete key
    choice->setObjectName("cmbItemKind");
    for (const char* text : kChoices) choice->addItem(U(text));
    // A row whose choice is None shows an empty combo box.
    choice->setCurrentIndex(ChoiceIndex(row.choice));
    grid_->setCellWidget(at, 0, choice);
    auto* text = new QLineEdit(Q(row.text), grid_);
    text->setObjectName("edItemText");
    text->setFrame(false);
    text->setAccessibleName(U("文字"));
    choice->setAccessibleName(U("種類"));
    grid_->setCellWidget(at, 1, text);
    // A table lists its cells, not the boxes in them, to a screen reader: each cell says
    // what its box holds.
    const std::pair<QWidget*, QString> cells[] = {{choice, choice->currentText()},
                                                  {text, text->text()}};
    // Each cell also gets an item whose accessible text mirrors its box. The lambdas below keep
    // that text current.
    for (int column = 0; column < 2; ++column) {
        auto* cell = new QTableWidgetItem;
        cell->setData(Qt::AccessibleTextRole, cells[column].second);
        grid_->setItem(at, column, cell);
    }
    // The row is looked up with RowOf each time a signal arrives, not taken from at. Later inserts
    // and deletes shift the rows, so a captured at would point at the wrong one.
    auto tell = [this](QWidget* box, int column, const QString& value) {
        int r = RowOf(box);
        if (r >= 0 && grid_->item(r, column))
            grid_->item(r, column)->setData(Qt::AccessibleTextRole, value);
    };
    connect(choice, &QComboBox::currentTextChanged, this,
            [tell, choice](const QString& value) { tell(choice, 0, value); });
    connect(text, &QLineEdit::textChanged, this,
            [tell, text](const QString& value) { tell(text, 1, value); });
    // The filters send the boxes' FocusIn events to eventFilter, so clicking into any box makes
    // its row current.
    choice->installEventFilter(this);
    text->installEventFilter(this);
    // activated fires only on a choice the user makes, not on setCurrentIndex. Picking a kind
    // other than 任意の文字 clears that row's text.
    connect(choice, &QComboBox::activated, this, [text](int index) {
        if (ChoiceOf(index) != ItemChoice::Text) text->clear();
    });
    // The new row becomes current, so a second 挿入 inserts above it.
    grid_->setCurrentCell(at, 1);
}

QLineEdit* TItemEditor::TextBox(int row) const {
    return qobject_cast<QLineEdit*>(grid_->cellWidget(row, 1));
}

int TItemEditor::RowOf(const QWidget* cell) const {
    // A linear search over both columns. It returns -1 when the widget is in no cell.
    for (int r = 0; r < grid_->rowCount(); ++r)
        if (grid_->cellWidget(r, 0) == cell || grid_->cellWidget(r, 1) == cell) return r;
    return -1;
}

// The row whose box has the focus is the current one, for 挿入 and 削除.
bool TItemEditor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        int row = RowOf(qobject_cast<QWidget*>(watched));
        if (row >= 0) grid_->setCurrentCell(row, 1);
    }
    // The base result is returned, so the event still reaches the box.
    return QFrame::eventFilter(watched, event);
}

void TItemEditor::SetRows(const std::vector<ItemRow>& rows) {
    // setRowCount(0) removes the old rows together with their cell widgets.
    grid_->setRowCount(0);
    for (const auto& row : rows) InsertRow(grid_->rowCount(), row);
    grid_->setCurrentCell(0, 1);
}

std::vector<ItemRow> TItemEditor::Rows() const {
    std::vector<ItemRow> rows;
    for (int r = 0; r < grid_->rowCount(); ++r) {
        auto* choice = qobject_cast<QComboBox*>(grid_->cellWidget(r, 0));
        ItemRow row;
        // A row without a combo box reads as index -1, which ChoiceOf turns into None.
        row.choice = ChoiceOf(choice ? choice->currentIndex() : -1);
        // Only 任意の文字 rows keep their text. Other kinds leave it empty.
        if (row.choice == ItemChoice::Text) row.text = TextBox(r)->text().toStdString();
        rows.push_back(row);
    }
    return rows;  // texts still UTF-8: Accept checks and converts them
}

void TItemEditor::Open(const SjisString& box, QWidget* below) {
    SetRows(settings::ItemRowsFromBox(box));
    // Below the box, inside the window.
    QWidget* window = parentWidget();
    // Gives the bottom-left corner of below in the parent window's coordinates.
    QPoint at = below->mapTo(window, QPoint(0, below->height()));
    // The panel is clamped inside the window. With a 600-pixel window and a 330-pixel panel, an x
    // of 400 becomes 270. The std::max(0, …) keeps the upper bound at or above 0 when the panel is
    // wider than the window.
    at.setX(std::clamp(at.x(), 0, std::max(0, window->width() - width())));
    at.setY(std::clamp(at.y(), 0, std::max(0, window->height() - height())));
    move(at);
    show();
    raise();
    // An empty box gives no rows, and then no box gets the focus.
    if (grid_->rowCount() > 0) TextBox(0)->setFocus();
}

void TItemEditor::Accept() {
    std::vector<ItemRow> rows = Rows();
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        if (rows[r].choice != ItemChoice::Text) continue;
        SjisString sjis, message;
        try {
            // With Unmappable::Refuse, a character that Shift_JIS lacks throws EncodingError,
            // which the catch below turns into the message.
            sjis = text::Utf8ToSjis(rows[r].text, text::Unmappable::Refuse);
            // An empty message means the text passed the check.
            message = settings::EntryProblemMessage(settings::CheckNotationItemText(sjis));
        } catch (const text::EncodingError&) {
            message = text::J("Shift_JIS で表せない文字は使えません。");
        }
        if (!message.empty()) {
            if (beep) beep();
            platform::CurrentDialogs().MessageBox(
                message, "", {platform::Buttons::Ok, platform::Icon::Information});
            // The refused row becomes current and its text box takes the focus. The panel stays
            // open and nothing is handed on.
            grid_->setCurrentCell(r, 1);
            TextBox(r)->setFocus();
            return;
        }
        // The row now holds Shift_JIS bytes in place of UTF-8, so BoxFromItemRows builds a CP932
        // box text.
        rows[r].text = sjis;
    }
    // The panel hides even when no onAccept is set.
    if (onAccept) onAccept(settings::BoxFromItemRows(rows));
    hide();
}

}  // namespace zelmora::app
