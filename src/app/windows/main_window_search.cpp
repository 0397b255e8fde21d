// TfrmZLMR: what the menus and the links ask of the four search pages, and the two
// DictionaryKind check boxes.

#include "app/windows/main_window.h"
#include "dictionary/session.h"
#include "platform/dialogs.h"
#include "text/encoding.h"

namespace zelmora::app {

using text::J;

KindChoice TfrmZLMR::Kinds() const {
    return KindChoice{cbFIppan->isChecked(), cbFJigyosho->isChecked()};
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
    Page4->Search();
}

void TfrmZLMR::ShowPage(int index) {
    if (PageControl1->currentIndex() != index) PageControl1->setCurrentIndex(index);
}

void TfrmZLMR::EnterPostalCode(const QString& code) {
    Page1->EnterCode(code);
}

void TfrmZLMR::EnterAddress(const QString& address) {
    Page4->EnterAddress(address);
}

void TfrmZLMR::KindBoxClicked(QCheckBox* clicked) {
    if (!cbFIppan->isChecked() && !cbFJigyosho->isChecked()) {
        platform::CurrentDialogs().MessageBox(J("一般用辞書と事業所用辞書のどちらかを") + "\r" +
                                                  J("チェックしておく必要があります。"),
                                              "", {platform::Buttons::Ok});
        clicked->setChecked(true);
        return;
    }
    dictionary::SetDictionaryKinds(session_, cbFIppan->isChecked(), cbFJigyosho->isChecked());
    // The pages whose rows the boxes filter as they are shown search again.
    if (SearchPage* shown = ShownPage()) shown->RepeatSearch();
}

}  // namespace zelmora::app
