// TfrmZLMR: the four search pages and the two DictionaryKind check boxes.

#include <QApplication>
#include <QCursor>

#include "address/name_search.h"
#include "address/whole_address_search.h"
#include "app/links/auto_search.h"
#include "app/qt_services/platform_services.h"
#include "app/qt_services/qt_text.h"
#include "app/windows/main_window.h"
#include "dictionary/postal_field.h"
#include "dictionary/postal_lookup.h"
#include "platform/dialogs.h"
#include "platform/wait_cursor.h"
#include "text/encoding.h"
#include "text/sjis.h"

namespace zelmora::app {

using text::J;

namespace {

void Information(const char* message) {
    platform::CurrentDialogs().MessageBox(J(message), "",
                                          platform::MB_OK | platform::MB_ICONINFORMATION);
}

bool Blank(const QString& text) {
    return text.trimmed().isEmpty();
}

}  // namespace

KindChoice TfrmZLMR::Kinds() const {
    return KindChoice{cbFIppan->isChecked(), cbFJigyosho->isChecked()};
}

address::DictionarySelection TfrmZLMR::Selection() const {
    return Kinds().Selection();
}

void TfrmZLMR::SearchPostal() {
    Page1->Search();
}

void TfrmZLMR::ListCities(bool focusCities) {
    Page2->ListCities(focusCities);
}

void TfrmZLMR::ListSelectedCity() {
    Page2->ListSelectedCity();
}

void TfrmZLMR::ChooseCmbKen() {
    cmbCity->clear();
    cmbCity->addItem(U("(全市区町村)"));
    if (cmbKen->currentIndex() > 0) {
        SjisString name = S(cmbKen->currentText());
        for (auto city = address::CityList(session_, name, false); !city.city.empty();
             city = address::CityList(session_, name, true))
            cmbCity->addItem(Q(city.city));
    }
    cmbCity->setCurrentIndex(0);
    ChooseCmbCity();
}

void TfrmZLMR::ChooseCmbCity() {
    bool allCities = cmbCity->currentIndex() <= 0;
    lbCity->setEnabled(allCities);
    edCity->setEnabled(allCities);
    if (allCities)
        edCity->setFocus();
    else
        edCho->setFocus();
}

void TfrmZLMR::SearchNames(bool kanjiButton) {
    bool allCities = cmbCity->currentIndex() <= 0;
    if (allCities && Blank(edCity->text()) && Blank(edCho->text()) && Blank(edJName->text())) {
        Beep();
        Information("検索内容を指定してください。");
        return;
    }
    auto mode = kanjiButton ? address::SearchMode::Kanji : address::SearchMode::Reading;
    GR1->ClearResults();
    SjisString prefecture = cmbKen->currentIndex() > 0 ? S(cmbKen->currentText()) : SjisString();
    SjisString city = allCities ? S(edCity->text()) : S(cmbCity->currentText());
    std::vector<SjisString> rows;
    {
        platform::WaitCursor wait;
        rows = address::NameSearch(session_, rules_, prefecture, city, S(edCho->text()),
                                   S(edJName->text()), mode, Selection());
    }
    if (!rows.empty()) {
        GR1->FillFromResultRows(rows);
        return;
    }
    Information(kanjiButton ? "漢字検索の結果、該当はありませんでした。"
                            : "読み検索の結果、該当はありませんでした。");
}

void TfrmZLMR::SearchWholeAddress() {
    if (Blank(edAddress->text())) {
        Beep();
        Information("検索内容を指定してください。");
        return;
    }
    GR1->ClearResults();
    std::vector<SjisString> rows;
    {
        platform::WaitCursor wait;
        rows = address::RowsOf(
            address::FindWholeAddress(session_, rules_, S(edAddress->text()), Selection()));
    }
    if (!rows.empty()) {
        GR1->FillFromResultRows(rows);
        return;
    }
    if (!autoSearch_->ButtonDown()) Information("検索の結果、該当はありませんでした。");
}

void TfrmZLMR::ShowPage(int index) {
    if (PageControl1->currentIndex() != index) PageControl1->setCurrentIndex(index);
}

void TfrmZLMR::EnterPostalCode(const QString& code) {
    Page1->EnterCode(code);
}

void TfrmZLMR::EnterAddress(const QString& address) {
    edAddress->setText(address);
    SearchWholeAddress();
}

void TfrmZLMR::KindBoxClicked(QCheckBox* clicked) {
    if (!cbFIppan->isChecked() && !cbFJigyosho->isChecked()) {
        platform::CurrentDialogs().MessageBox(J("一般用辞書と事業所用辞書のどちらかを") + "\r" +
                                                  J("チェックしておく必要があります。"),
                                              "", platform::MB_OK);
        clicked->setChecked(true);
        return;
    }
    dictionary::SetDictionaryKinds(session_, cbFIppan->isChecked(), cbFJigyosho->isChecked());
    RepeatVisibleSearch();
}

void TfrmZLMR::RepeatVisibleSearch() {
    if (PageControl1->currentIndex() == 0) SearchPostal();
    if (PageControl1->currentIndex() == 1) ListSelectedCity();
}

}  // namespace zelmora::app
