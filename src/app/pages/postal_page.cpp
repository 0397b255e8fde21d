// Page 郵便番号検索.

#include "app/pages/postal_page.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

#include "address/grid_rows.h"
#include "app/controls/result_grid.h"
#include "app/qt_services/qt_text.h"
#include "dictionary/postal_field.h"
#include "dictionary/postal_lookup.h"

namespace zelmora::app {

// The page's controls sit in one row above the grid slot, which AddGridSlot adds last so the grid
// takes the rest of the height.
PostalPage::PostalPage(const PageContext& context) : SearchPage(context) {
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(U("郵便番号"), this));
    txtYubin = new TPostalEdit(this);
    txtYubin->setObjectName("txtYubin");
    txtYubin->setAccessibleName(U("郵便番号"));  // what a screen reader says of the field
    txtYubin->SetDownLeaves(true);
    // The field is as wide as the text "0000-00000" in its own font, plus 16 pixels.
    txtYubin->setFixedWidth(txtYubin->fontMetrics().horizontalAdvance("0000-00000") + 16);
    row->addWidget(txtYubin);
    tbReFind = new QToolButton(this);
    tbReFind->setObjectName("tbReFind");
    tbReFind->setText(U("再検索"));
    tbReFind->setToolTip(U("再検索"));
    tbReFind->setEnabled(false);
    tbReFind->setFocusPolicy(Qt::NoFocus);  // tool buttons are clicked, Enter goes past them
    row->addWidget(tbReFind);
    row->addStretch();
    layout->addLayout(row);
    AddGridSlot(*layout);

    // Each time the field emits normalized, the current prefix is searched; Guard turns a thrown
    // error into a message box, and typing goes on.
    connect(txtYubin, &TPostalEdit::normalized, this, [this] { Guard([&] { Search(); }); });
    // The page filters the field's events so that eventFilter can start keyTimer_ at each key
    // press.
    txtYubin->installEventFilter(this);
    // Down in the field moves the focus to the grid's first row.
    connect(txtYubin, &TRetEdit::downPressed, &context_.grid, &TResultGrid::FocusFirstRow);
    connect(tbReFind, &QToolButton::clicked, this, [this] {
        Guard([&] { Search(); });
        txtYubin->setFocus();
    });
}

void PostalPage::Search() {
    std::string prefix = dictionary::PostalSearchPrefix(txtYubin->text().toStdString());
    // The button stays usable for any prefix at all, even one too short to search.
    tbReFind->setEnabled(!prefix.empty());
    TResultGrid& grid = context_.grid;
    // An unsearchable prefix of three or more characters leaves the rows already shown; a shorter
    // one, such as a two-character prefix, clears the grid.
    if (!dictionary::IsSearchablePrefix(prefix)) {
        if (prefix.size() < 3) grid.ClearResults();
        return;
    }
    grid.ClearResults();
    KindChoice kinds = context_.kinds();
    std::vector<address::GridRow> rows;
    dictionary::PostalEntry entry;
    // PostalLookup with false starts the lookup and with true goes on from the last record; a
    // result of 0 ends it. Rows of a kind whose box is unchecked are dropped.
    for (int32_t record = dictionary::PostalLookup(context_.session, prefix, false, entry);
         record != 0; record = dictionary::PostalLookup(context_.session, prefix, true, entry))
        if (kinds.Shows(entry.kind)) rows.push_back(address::RowOfPostalEntry(entry));
    // No matching row leaves the grid as cleared above.
    if (rows.empty()) return;
    grid.SetRows(std::move(rows));
    grid.SortRowsByKey();
    // Only a search started by a new key press in txtYubin is reported; invalidating the timer
    // keeps a later search from tbReFind or RepeatSearch from reusing that time.
    if (onSearchShown && keyTimer_.isValid()) ReportWhenDrawn(prefix);
    keyTimer_.invalidate();
}

void PostalPage::ReportWhenDrawn(const std::string& prefix) {
    QString shownPrefix = QString::fromStdString(prefix);
    int count = context_.grid.Count();
    // A copy of the timer is captured, so the elapsed time keeps counting until the paint even
    // though keyTimer_ is invalidated right after this call.
    QElapsedTimer timer = keyTimer_;
    context_.grid.afterNextPaint = [this, shownPrefix, count, timer] {
        // onSearchShown is checked again because it may be cleared before the paint comes.
        if (onSearchShown) onSearchShown(shownPrefix, count, timer.elapsed());
    };
    // The update asks for the paint after which afterNextPaint runs.
    context_.grid.viewport()->update();
}

void PostalPage::EnterCode(const QString& code) {
    // The field searches when its text changes; the same text again would not.
    if (txtYubin->text() == code)
        Search();
    else
        txtYubin->setText(code);
}

void PostalPage::FocusFirstField() {
    txtYubin->setFocus();
}

bool PostalPage::eventFilter(QObject* watched, QEvent* event) {
    // The time to the drawn grid counts from the key press.
    if (watched == txtYubin && event->type() == QEvent::KeyPress) keyTimer_.start();
    return SearchPage::eventFilter(watched, event);
}

}  // namespace zelmora::app
