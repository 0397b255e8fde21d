// Page 住所検索（住所全体を指定）.

#include "app/pages/address_page.h"

#include <QHBoxLayout>
#include <QLabel>

#include "address/whole_address_search.h"
#include "app/controls/result_grid.h"
#include "app/qt_services/platform_services.h"
#include "app/qt_services/qt_text.h"
#include "platform/wait_cursor.h"

namespace zelmora::app {

AddressPage::AddressPage(const PageContext& context, std::function<bool()> quiet)
    : SearchPage(context), quiet_(std::move(quiet)) {
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(U("住所"), this));
    edAddress = new TRetEdit(this);
    edAddress->setObjectName("edAddress");
    edAddress->setAccessibleName(U("住所"));
    edAddress->setMaxLength(80);
    row->addWidget(edAddress, 1);
    btnFind3 = new TRetButton(U("検索"), this);
    btnFind3->setObjectName("btnFind3");
    row->addWidget(btnFind3);
    layout->addLayout(row);
    AddGridSlot(*layout);
    connect(btnFind3, &QPushButton::clicked, this, [this] { Guard([&] { Search(); }); });
}

void AddressPage::Search() {
    // A blank address beeps and asks for input before the grid is cleared, so the previous results
    // stay shown.
    if (Blank(edAddress->text())) {
        Beep();
        Information("検索内容を指定してください。");
        return;
    }
    TResultGrid& grid = context_.grid;
    // Cleared before the search, so a search that finds nothing leaves the grid empty.
    grid.ClearResults();
    std::vector<SjisString> rows;
    {
        // The wait cursor lasts only for the search itself, so it is gone before the grid fills or
        // a message box opens.
        platform::WaitCursor wait;
        rows = address::RowsOf(address::FindWholeAddress(
            context_.session, context_.rules, S(edAddress->text()), context_.kinds().Selection()));
    }
    if (!rows.empty()) {
        grid.FillFromResultRows(rows);
        return;
    }
    // quiet_ is asked only when nothing was found; while it returns true, the empty grid is the
    // only sign of that.
    if (!quiet_()) Information("検索の結果、該当はありませんでした。");
}

void AddressPage::EnterAddress(const QString& address) {
    // The text is replaced and searched at once; a blank text still beeps and shows its message,
    // whatever quiet_ says.
    edAddress->setText(address);
    Search();
}

void AddressPage::FocusFirstField() {
    edAddress->setFocus();
}

}  // namespace zelmora::app
