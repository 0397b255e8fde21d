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
    Page3->ChooseCmbKen();
}

void TfrmZLMR::ChooseCmbCity() {
    Page3->ChooseCmbCity();
}

void TfrmZLMR::SearchNames(bool kanjiButton) {
    Page3->Search(kanjiButton);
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
