#pragma once
// The item editor of the options window's notation boxes.

#include <QFrame>
#include <functional>
#include <vector>

#include "settings/option_entries.h"
#include "text/sjis_string.h"

class QLineEdit;
class QTableWidget;

namespace zelmora::app {

// The item editor of a notation box: a pop-up panel with one grid row per item (a choice
// of "9 数字", "A ｱﾙﾌｧﾍﾞｯﾄ", "任意の文字" and the text of a 任意の文字 item) and the
// buttons 挿入, 削除, ＯＫ, 取消. ＯＫ hands the box text (items separated by code 1) to
// onAccept. The texts are typed in line edits of their own, never in the grid's item
// editor: an input method committing to the grid would reopen that editor without end.
class TItemEditor : public QFrame {
    Q_OBJECT
  public:
    explicit TItemEditor(QWidget* parent);
    // Fills the grid from a box text and shows the panel below the box.
    void Open(const SjisString& box, QWidget* below);
    std::vector<settings::ItemRow> Rows() const;

    std::function<void(const SjisString& box)> onAccept;
    std::function<void()> beep;

    // The text box of a row ("edItemText").
    QLineEdit* TextBox(int row) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void SetRows(const std::vector<settings::ItemRow>& rows);
    void InsertRow(int at, const settings::ItemRow& row);
    int RowOf(const QWidget* cell) const;
    void Accept();

    QTableWidget* grid_;
};

}  // namespace zelmora::app
