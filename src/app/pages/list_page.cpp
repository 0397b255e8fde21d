// Page リスト検索.

#include "app/pages/list_page.h"

#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QStyle>

#include "address/copy_text.h"
#include "address/grid_rows.h"
#include "address/name_search.h"
#include "app/controls/result_grid.h"
#include "app/qt_services/qt_text.h"
#include "dictionary/postal_lookup.h"
#include "text/sjis.h"

namespace zelmora::app {

namespace {

// A list as wide as its widest item, so that no city reading is cut off.
void FitListToItems(QListWidget* list) {
    // The width is the widest item's hint plus both frame edges, the scroll bar and 4 pixels; for
    // example, a hint of 200, frame 1 and scroll bar 16 give 200 + 2 + 16 + 4 = 222.
    int scrollBar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth() + scrollBar + 4);
}

}  // namespace

ListPage::ListPage(const PageContext& context) : SearchPage(context) {
    auto* layout = new QVBoxLayout(this);
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName("Splitter1");
    BuildLists(Splitter1);
    // The grid's holder is the splitter's second widget, and its margin-free layout is handed to
    // SetGridSlot.
    auto* gridHolder = new QWidget(Splitter1);
    auto* slot = new QVBoxLayout(gridHolder);
    slot->setContentsMargins(0, 0, 0, 0);
    SetGridSlot(slot);
    // Both sides widen with the window.
    Splitter1->setStretchFactor(0, 1);
    // Index 0 is the lists and index 1 the grid, so extra width goes one part to the lists and two
    // to the grid; 340 and 660 are only the starting sizes.
    Splitter1->setStretchFactor(1, 2);
    Splitter1->setSizes({340, 660});
    layout->addWidget(Splitter1);

    // A click moves on to the cities; arrow keys stay in the prefectures (Enter moves on).
    connect(lstKen, &TChoiceList::chosen, this,
            [this](bool byKey) { Guard([&] { ListCities(!byKey); }); });
    // Choosing a city and clicking tbListReFind both run ListSelectedCity, so the refresh repeats
    // the current prefecture and city.
    connect(lstCity, &TChoiceList::chosen, this, [this] { Guard([&] { ListSelectedCity(); }); });
    connect(tbListReFind, &QToolButton::clicked, this,
            [this] { Guard([&] { ListSelectedCity(); }); });
}

QWidget* ListPage::BuildLists(QWidget* parent) {
    auto* lists = new QWidget(parent);
    auto* grid = new QGridLayout(lists);
    grid->setContentsMargins(0, 0, 0, 0);
    tbListReFind = new QToolButton(lists);
    tbListReFind->setObjectName("tbListReFind");
    tbListReFind->setText(U("再検索"));
    tbListReFind->setToolTip(U("再検索"));
    tbListReFind->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(tbListReFind, 0, 0, 1, 2, Qt::AlignLeft);
    // The header above each list is as wide as its list.
    for (int c = 0; c < 2; ++c) {
        // Column 0 gets the prefecture header and column 1 the city header, matching the lists
        // placed below them in row 2.
        auto* header = new QLabel(U(c == 0 ? "都道府県" : "市区町村"), lists);
        header->setFrameShape(QFrame::StyledPanel);
        header->setFrameShadow(QFrame::Raised);
        grid->addWidget(header, 1, c);
    }
    lstKen = new TChoiceList(lists);
    lstKen->setObjectName("lstKen");
    lstKen->setAccessibleName(U("都道府県"));
    lstCity = new TChoiceList(lists);
    lstCity->setObjectName("lstCity");
    lstCity->setAccessibleName(U("市区町村"));
    grid->addWidget(lstKen, 2, 0);
    grid->addWidget(lstCity, 2, 1);
    // Columns stretch 2 to 3, so the city list, whose items carry readings, gets the larger share.
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);
    return lists;
}

void ListPage::FillPrefectures() {
    // The blocker keeps clear and addItem from emitting lstKen's signals, so refilling never lists
    // cities on its own.
    QSignalBlocker quiet(lstKen);
    lstKen->clear();
    // Prefectures are read from number 1 upward and the list ends at the first empty name, so it
    // never goes past kMaxPrefectures.
    for (int i = 1; i <= dictionary::kMaxPrefectures; ++i) {
        SjisString name = dictionary::PrefectureName(context_.session, i);
        if (name.empty()) break;
        lstKen->addItem(Q(text::TrimBlanks(name)));
    }
}

QStringList ListPage::Prefectures() const {
    QStringList names;
    for (int i = 0; i < lstKen->count(); ++i) names << lstKen->item(i)->text();
    return names;
}

void ListPage::ClearCities() {
    lstCity->clear();
}

void ListPage::ListCities(bool focusCities) {
    // The cities and the grid are both cleared first, so with no prefecture chosen both stay
    // empty.
    lstCity->clear();
    context_.grid.ClearResults();
    if (QString prefecture = lstKen->ChosenText(); !prefecture.isEmpty()) {
        SjisString name = S(prefecture);
        // The first CityList call passes false and each later one true; the loop ends at the first
        // empty city name, and each item joins the city and its reading.
        for (auto city = address::CityList(context_.session, name, false); !city.city.empty();
             city = address::CityList(context_.session, name, true))
            lstCity->addItem(Q(address::JoinReading(city.city, city.reading)));
    }
    // Refitted even when the list is empty, so the width always follows the current items.
    FitListToItems(lstCity);
    if (focusCities) lstCity->setFocus();
}

void ListPage::ListSelectedCity() {
    QString prefecture = lstKen->ChosenText(), cityItem = lstCity->ChosenText();
    // Without both a prefecture and a city this returns before clearing, so the grid keeps what it
    // showed.
    if (prefecture.isEmpty() || cityItem.isEmpty()) return;
    TResultGrid& grid = context_.grid;
    grid.ClearResults();
    SjisString pref = text::TrimBlanks(S(prefecture));
    // The city name is part 1 of the list item as SplitKanjiReading cuts it, the item having been
    // built by JoinReading.
    SjisString city = address::SplitKanjiReading(S(cityItem), 1);
    KindChoice kinds = context_.kinds();
    std::vector<address::GridRow> rows;
    // Entries are read like the cities (false first, then true) until the town is empty; a kind
    // not shown is skipped without using up a number.
    for (auto entry = address::CityEntries(context_.session, pref, city, false);
         !entry.town.empty(); entry = address::CityEntries(context_.session, pref, city, true))
        if (kinds.Shows(entry.kind))
            rows.push_back(
                address::RowOfCityEntry(entry, pref, city, static_cast<long>(rows.size()) + 1));
    // Nothing found leaves the grid cleared and shows no message, unlike the other pages.
    if (rows.empty()) return;
    grid.SetRows(std::move(rows));
    // The rows are sorted after they get their numbers.
    grid.SortRowsByKey();
}

void ListPage::FocusFirstField() {
    lstKen->setFocus();
}

}  // namespace zelmora::app
