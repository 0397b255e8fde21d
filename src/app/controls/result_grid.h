#pragma once
// GR1: the one result grid of the main window. Columns 〒, 都道府県, 市区町村, 町域等,
// 事業者名; every row also carries its KindKey. The cells of 町域等 and 事業者名 keep
// their text attached (Qt::UserRole) and are drawn, like the others, by WrapCellText.

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>
#include <vector>

#include "address/grid_rows.h"

namespace zelmora::app {

enum GridColumn { kColCode, kColPrefecture, kColCity, kColTown, kColName, kColumnCount };

// The least default row height; a larger font gets its text height and 3 pixels above and
// below (18 is that for the 12-pixel fonts the layout was made for).
constexpr int kDefaultRowHeight = 18;
constexpr int kDefaultColumnWidths[kColumnCount] = {69, 59, 126, 225, 225};
// Above this many rows a search's result asks before it is shown.
constexpr int kRowsWithoutQuestion = 2000;

class TResultModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void SetRows(std::vector<address::GridRow> rows);
    const std::vector<address::GridRow>& Rows() const { return rows_; }
    // The core text of a cell (the attached text for 町域等 and 事業者名).
    const SjisString& CellText(int row, int column) const;

  private:
    std::vector<address::GridRow> rows_;
};

// WrapCellText: the owner drawing of every cell below the header.
class TWrapDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

class TResultGrid : public QTableView {
    Q_OBJECT
  public:
    explicit TResultGrid(QWidget* parent = nullptr);

    // Empties the grid (one empty row), default row heights, count 0.
    void ClearResults();
    // Shows rows in the given order; the count becomes their number.
    void SetRows(std::vector<address::GridRow> rows);
    // Shows the ResultRow lines of a search; above 2000 lines asks first and leaves the
    // grid empty unless the answer is Yes.
    void FillFromResultRows(const std::vector<SjisString>& lines);
    // Reorders the result rows by their KindKey (stable).
    void SortRowsByKey();
    void ResetRowHeights();
    // The height every row starts with: room for one line of the grid's font.
    int DefaultRowHeight() const;

    int Count() const { return static_cast<int>(model_->Rows().size()); }
    const std::vector<address::GridRow>& Rows() const { return model_->Rows(); }
    // The selected result row, or nullptr when there is none.
    const address::GridRow* SelectedRow() const;
    // Selects the first row and takes the focus.
    void FocusFirstRow();
    TResultModel* Model() const { return model_; }

    // Called once after the next repaint that follows SetRows (timing of searches).
    std::function<void()> afterNextPaint;

    // The drawing has made a row higher.
    void RowGrew() { rowsGrew_ = true; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

  private:
    TResultModel* model_;
    // Rows grow as they are drawn, which can push a row just scrolled to out of sight:
    // until a drawing leaves the heights alone, the current row is scrolled to again.
    bool followCurrent_ = false;
    bool rowsGrew_ = false;
};

}  // namespace zelmora::app
