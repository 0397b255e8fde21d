/*
 * The model holds the GridRow vector and hands its texts to the view, the delegate draws every
 * cell as wrapped lines and makes a row taller when its lines need more room, and TResultGrid ties
 * the two together. SetRows and ClearResults reset the model and the row heights, and a filled
 * grid then selects its first row. Because drawing can change row heights after a scroll,
 * paintEvent keeps scrolling back to the current row until one paint passes with no row grown.
 * After any paint it also runs the one-shot afterNextPaint callback.
 */
#include "app/controls/result_grid.h"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>

#include "app/qt_services/qt_text.h"
#include "platform/dialogs.h"
#include "text/encoding.h"

namespace zelmora::app {

using text::J;

namespace {

// Cells are cut by bytes at the width of "W": a Japanese font whose half-width letters
// are half as wide as its kanji fills the columns best.
QFont GridFont() {
    QFont font("IPAGothic");
    font.setFamilies({"IPAGothic", "Noto Sans Mono CJK JP", "VL Gothic", "TakaoGothic"});
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(9);
    return font;
}

}  // namespace

// An empty grid still reports one row; CellText gives empty text for it, so the delegate leaves
// that row blank.
int TResultModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return rows_.empty() ? 1 : static_cast<int>(rows_.size());  // an empty grid keeps a row
}

int TResultModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

// Rows out of range (the placeholder row of an empty grid among them) and unknown columns get one
// shared static empty string, so the returned reference stays valid.
const SjisString& TResultModel::CellText(int row, int column) const {
    static const SjisString empty;
    if (row < 0 || row >= static_cast<int>(rows_.size())) return empty;
    const address::GridRow& r = rows_[row];
    switch (column) {
        case kColCode:
            return r.code;
        case kColPrefecture:
            return r.prefecture;
        case kColCity:
            return r.city;
        case kColTown:
            return r.town;
        case kColName:
            return r.name;
        default:
            return empty;
    }
}

QVariant TResultModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    // 町域等 and 事業者名 give no DisplayRole text, so the view's own painting shows nothing of them;
    // their text comes under Qt::UserRole, and the other columns under Qt::DisplayRole.
    bool attached = index.column() == kColTown || index.column() == kColName;
    if (role == Qt::DisplayRole && !attached) return Q(CellText(index.row(), index.column()));
    if (role == Qt::UserRole && attached) return Q(CellText(index.row(), index.column()));
    // Screen readers read the cells of 町域等 and 事業者名 too, whose text is only drawn.
    if (role == Qt::AccessibleTextRole) return Q(CellText(index.row(), index.column()));
    return {};
}

QVariant TResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const headers[kColumnCount] = {"〒", "都道府県", "市区町村", "町域等",
                                                      "事業者名"};
    // A section outside the five columns gets an empty QVariant.
    return section >= 0 && section < kColumnCount ? U(headers[section]) : QVariant();
}

void TResultModel::SetRows(std::vector<address::GridRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void TWrapDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
    // The cast relies on the view's model being a TResultModel.
    auto* model = static_cast<const TResultModel*>(index.model());
    auto* view = qobject_cast<QTableView*>(parent());
    // A hidden column (width 0) is still handed in, with a cell width of -1.
    bool hidden = view ? view->columnWidth(index.column()) == 0 : option.rect.width() <= 0;
    // A row with an empty 〒 cell (the placeholder row of an empty grid) is left undrawn,
    // background included.
    if (model->CellText(index.row(), kColCode).empty() || hidden) return;
    bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(option.rect,
                      option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
    QFontMetrics metrics(option.font);
    int h = metrics.height();
    int w = std::max(1, metrics.horizontalAdvance(QLatin1Char('W')));
    // Lines are cut by bytes at the width of "W", less 5 pixels of margin: a 225-pixel cell with a
    // 7-pixel "W" gives (225 - 5) / 7 = 31 bytes per line.
    int bytesPerLine = (option.rect.width() - 5) / w;
    auto lines = address::WrapCellText(model->CellText(index.row(), index.column()), bytesPerLine);
    painter->save();
    painter->setFont(option.font);
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    int y = option.rect.top() + 3;
    for (const auto& line : lines) {
        QRect r(option.rect.left() + 3, y, option.rect.width() - 3, h);
        painter->drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, Q(line));
        y += h;
    }
    painter->restore();
    int n = static_cast<int>(lines.size());
    // The row is set to h*n+3 when it is lower than h*n+10 and not already that height. With h =
    // 12 and two lines the target is 27, so a row of 18 becomes 27; a 27-pixel row left by another
    // cell with more lines is not touched by a one-line cell, because 27 is not below 22.
    if (view && view->rowHeight(index.row()) < h * n + 10 &&
        view->rowHeight(index.row()) != h * n + 3) {
        view->setRowHeight(index.row(), h * n + 3);
        // Any height set here counts as growth for paintEvent, which then scrolls to the current
        // row again.
        if (auto* grid = qobject_cast<TResultGrid*>(view)) grid->RowGrew();
    }
}

TResultGrid::TResultGrid(QWidget* parent) : QTableView(parent), model_(new TResultModel(this)) {
    setObjectName("GR1");
    setFont(GridFont());
    setModel(model_);
    setItemDelegate(new TWrapDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);  // Tab moves on to the next control, arrows stay inside
    setWordWrap(false);
    verticalHeader()->hide();
    // A minimum of 1 lets setRowHeight in the delegate go below the style's minimum section size.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(DefaultRowHeight());
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // A minimum of 0 lets a column be hidden by giving it width 0, which the delegate checks for.
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);  // 事業者名 takes the room there is
    horizontalHeader()->viewport()->installEventFilter(this);
    for (int c = 0; c < kColumnCount; ++c) setColumnWidth(c, kDefaultColumnWidths[c]);
}

int TResultGrid::DefaultRowHeight() const {
    // At least kDefaultRowHeight, or the font height with 3 pixels above and below: a 16-pixel
    // font gives 22.
    return std::max(kDefaultRowHeight, fontMetrics().height() + 6);
}

void TResultGrid::ResetRowHeights() {
    verticalHeader()->setDefaultSectionSize(DefaultRowHeight());
}

void TResultGrid::ClearResults() {
    model_->SetRows({});
    ResetRowHeights();
}

void TResultGrid::SetRows(std::vector<address::GridRow> rows) {
    model_->SetRows(std::move(rows));
    ResetRowHeights();
    // Like any grid, a filled one has a selected row: the first.
    if (Count() > 0) setCurrentIndex(model_->index(0, 0));
}

void TResultGrid::FillFromResultRows(const std::vector<SjisString>& lines) {
    // A list of 2001 lines asks first and one of 2000 does not; any answer but Yes leaves the grid
    // empty.
    if (lines.size() > static_cast<size_t>(kRowsWithoutQuestion)) {
        SjisString question =
            J("該当件数が多すぎます ( ") + address::FormatThousands(lines.size()) + J("件 )") +
            "\r" + J("これを表示すると、表示に時間がかかり過ぎるか、または") + "\r" +
            J("エラーになるかもしれません。") + "\r" + J("それでも表示しますか？");
        platform::Answer answer = platform::CurrentDialogs().MessageBox(
            question, "", {platform::Buttons::YesNo, platform::Icon::Question});
        if (answer != platform::Answer::Yes) {
            ClearResults();
            return;
        }
    }
    std::vector<address::GridRow> rows;
    rows.reserve(lines.size());
    for (const auto& line : lines) rows.push_back(address::RowOfResultLine(line));
    SetRows(std::move(rows));
}

void TResultGrid::SortRowsByKey() {
    // The rows are copied, sorted and shown again through SetRows, so the heights reset and the
    // first row becomes current.
    std::vector<address::GridRow> rows = model_->Rows();
    address::SortRowsByKey(rows);
    SetRows(std::move(rows));
}

const address::GridRow* TResultGrid::SelectedRow() const {
    int row = currentIndex().row();
    // The current row is -1 when nothing is current, and on an empty grid it can be the
    // placeholder row 0 while Count is 0; both give nullptr.
    if (row < 0 || row >= Count()) return nullptr;
    return &model_->Rows()[row];
}

void TResultGrid::FocusFirstRow() {
    selectRow(0);
    setCurrentIndex(model_->index(0, 0));
    setFocus();
}

void TResultGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // Any valid current index starts the following that paintEvent ends once a paint grows no row.
    followCurrent_ = current.isValid();
}

void TResultGrid::paintEvent(QPaintEvent* event) {
    // Cleared before painting, so that only this paint's delegate calls can set it.
    rowsGrew_ = false;
    QTableView::paintEvent(event);
    if (followCurrent_) {
        // The scroll is queued so that it runs after this paint has finished, not from inside it.
        if (rowsGrew_)
            QMetaObject::invokeMethod(
                this, [this] { scrollTo(currentIndex()); }, Qt::QueuedConnection);
        else
            followCurrent_ = false;
    }
    if (afterNextPaint) {
        // The callback is taken out and cleared before it is called, so a callback that sets
        // afterNextPaint again keeps the new one for a later paint.
        auto call = std::move(afterNextPaint);
        afterNextPaint = nullptr;
        call();
    }
}

bool TResultGrid::eventFilter(QObject* watched, QEvent* event) {
    // Releasing the mouse on the header (after widening a column, say) lets the rows
    // shrink back; they grow again as they are drawn.
    if (watched == horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonRelease)
        ResetRowHeights();
    return QTableView::eventFilter(watched, event);
}

}  // namespace zelmora::app
