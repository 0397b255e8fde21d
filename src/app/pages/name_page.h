#pragma once
// Page 住所検索（あいまい指定）: a prefecture and a city chosen from cmbKen and cmbCity (or
// a city name typed into edCity), a town (edCho) and a business name (edJName), searched
// by btnFind1 (漢字検索) or btnFind2 (読み検索).

#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include "app/controls/enter_controls.h"
#include "app/pages/search_page.h"

namespace zelmora::app {

class NamePage : public SearchPage {
    Q_OBJECT
  public:
    explicit NamePage(const PageContext& context);

    // cmbKen lists 全都道府県 and the prefectures, cmbCity 全市区町村; both show the first.
    void SetPrefectures(const QStringList& prefectures);
    // kanjiButton is true only for the button 漢字検索.
    void Search(bool kanjiButton);
    // Fills cmbCity for the prefecture of cmbKen.
    void ChooseCmbKen();
    // edCity takes a city name only while cmbCity shows 全市区町村.
    void ChooseCmbCity();
    void FocusFirstField() override;

  private:
    void Connect();

    TRetComboBox *cmbKen, *cmbCity;
    QLabel* lbCity;
    TRetEdit *edCity, *edCho, *edJName;
    QPushButton *btnFind1, *btnFind2;
};

}  // namespace zelmora::app
