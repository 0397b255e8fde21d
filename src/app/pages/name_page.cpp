// Page 住所検索（あいまい指定）.

#include "app/pages/name_page.h"

#include <QGridLayout>

#include "address/name_search.h"
#include "app/controls/result_grid.h"
#include "app/qt_services/platform_services.h"
#include "app/qt_services/qt_text.h"
#include "platform/wait_cursor.h"

namespace zelmora::app {

namespace {

QLabel* Label(const char* text, QWidget* parent) {
    return new QLabel(U(text), parent);
}

// Each field gets its object name, spoken name and length limit in one place.
TRetEdit* Edit(const char* name, const char* spoken, int maxLength, QWidget* parent) {
    auto* edit = new TRetEdit(parent);
    edit->setObjectName(name);
    edit->setAccessibleName(U(spoken));
    edit->setMaxLength(maxLength);
    return edit;
}

}  // namespace

NamePage::NamePage(const PageContext& context) : SearchPage(context) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QGridLayout;
    cmbKen = new TRetComboBox(this);
    cmbKen->setObjectName("cmbKen");
    cmbKen->SetDownLeaves(true);
    cmbCity = new TRetComboBox(this);
    cmbCity->setObjectName("cmbCity");
    cmbCity->setMinimumWidth(160);
    lbCity = Label("市区町村名", this);
    lbCity->setObjectName("lbCity");
    edCity = Edit("edCity", "市区町村名", 22, this);
    edCho = Edit("edCho", "町域", 80, this);
    edJName = Edit("edJName", "事業所名", 120, this);
    btnFind1 = new TRetButton(U("漢字検索"), this);
    btnFind1->setObjectName("btnFind1");
    btnFind2 = new TRetButton(U("読み検索"), this);
    btnFind2->setObjectName("btnFind2");
    form->addWidget(Label("都道府県", this), 0, 0);
    form->addWidget(cmbKen, 0, 1);
    form->addWidget(Label("市区町村", this), 0, 2);
    form->addWidget(cmbCity, 0, 3);
    form->addWidget(lbCity, 0, 4);
    form->addWidget(edCity, 0, 5);
    form->addWidget(Label("町域", this), 1, 0);
    form->addWidget(edCho, 1, 1, 1, 3);
    form->addWidget(btnFind1, 1, 5);
    form->addWidget(Label("事業所名", this), 2, 0);
    form->addWidget(edJName, 2, 1, 1, 3);
    form->addWidget(btnFind2, 2, 5);
    edCity->setMinimumWidth(180);
    // Column 6 holds nothing; its stretch takes the extra width so the fields keep their sizes.
    form->setColumnStretch(6, 1);
    layout->addLayout(form);
    AddGridSlot(*layout);
    Connect();
}

void NamePage::Connect() {
    // activated comes only from the user's choice, so the setCurrentIndex calls in SetPrefectures
    // and ChooseCmbKen do not run these handlers again.
    connect(cmbKen, &QComboBox::activated, this, [this] { Guard([&] { ChooseCmbKen(); }); });
    connect(cmbCity, &QComboBox::activated, this, [this] { Guard([&] { ChooseCmbCity(); }); });
    // A down key on cmbKen moves the focus to the grid's first row.
    connect(cmbKen, &TRetComboBox::downPressed, &context_.grid, &TResultGrid::FocusFirstRow);
    connect(btnFind1, &QPushButton::clicked, this, [this] { Guard([&] { Search(true); }); });
    connect(btnFind2, &QPushButton::clicked, this, [this] { Guard([&] { Search(false); }); });
}

// Index 0 of each combo box is always the all entry, so an index above 0 means a real prefecture
// or city; the city box is left with only its all entry.
void NamePage::SetPrefectures(const QStringList& prefectures) {
    cmbKen->clear();
    cmbKen->addItem(U("(全都道府県)"));
    cmbKen->addItems(prefectures);
    cmbCity->clear();
    cmbCity->addItem(U("(全市区町村)"));
    cmbKen->setCurrentIndex(0);
    cmbCity->setCurrentIndex(0);
}

void NamePage::ChooseCmbKen() {
    cmbCity->clear();
    cmbCity->addItem(U("(全市区町村)"));
    // With all prefectures chosen, no cities are listed.
    if (cmbKen->currentIndex() > 0) {
        SjisString name = S(cmbKen->currentText());
        for (auto city = address::CityList(context_.session, name, false); !city.city.empty();
             city = address::CityList(context_.session, name, true))
            cmbCity->addItem(Q(city.city));
    }
    // cmbCity is always back on all cities here; ChooseCmbCity then enables edCity again and moves
    // the focus to it.
    cmbCity->setCurrentIndex(0);
    ChooseCmbCity();
}

void NamePage::ChooseCmbCity() {
    // An index of 0, or -1 for an empty box, counts as all cities.
    bool allCities = cmbCity->currentIndex() <= 0;
    // edCity can be used only with all cities; with a city chosen, the focus goes to edCho
    // instead.
    lbCity->setEnabled(allCities);
    edCity->setEnabled(allCities);
    if (allCities)
        edCity->setFocus();
    else
        edCho->setFocus();
}

void NamePage::Search(bool kanjiButton) {
    bool allCities = cmbCity->currentIndex() <= 0;
    // Empty fields are refused only with all cities; once a city is chosen, the search runs even
    // with every field blank, and the chosen prefecture does not count as input.
    if (allCities && Blank(edCity->text()) && Blank(edCho->text()) && Blank(edJName->text())) {
        Beep();
        Information("検索内容を指定してください。");
        return;
    }
    auto mode = kanjiButton ? address::SearchMode::Kanji : address::SearchMode::Reading;
    context_.grid.ClearResults();
    // An empty prefecture stands for all prefectures.
    SjisString prefecture = cmbKen->currentIndex() > 0 ? S(cmbKen->currentText()) : SjisString();
    // With a city chosen, its name comes from cmbCity, and any text left in the disabled edCity is
    // ignored.
    SjisString city = allCities ? S(edCity->text()) : S(cmbCity->currentText());
    std::vector<SjisString> rows;
    {
        // As on the address page, the wait cursor covers only the search.
        platform::WaitCursor wait;
        rows = address::NameSearch(context_.session, context_.rules, prefecture, city,
                                   S(edCho->text()), S(edJName->text()), mode,
                                   context_.kinds().Selection());
    }
    if (!rows.empty()) {
        context_.grid.FillFromResultRows(rows);
        return;
    }
    // No quiet check here: nothing found always opens a message box, which names the button that
    // was used.
    Information(kanjiButton ? "漢字検索の結果、該当はありませんでした。"
                            : "読み検索の結果、該当はありませんでした。");
}

void NamePage::FocusFirstField() {
    cmbKen->setFocus();
}

}  // namespace zelmora::app
