#pragma once
// Page リスト検索: a click on a prefecture in lstKen lists its cities in lstCity, a city
// chosen there lists its entries in the grid; tbListReFind lists the city again.

#include <QSplitter>
#include <QStringList>
#include <QToolButton>

#include "app/controls/enter_controls.h"
#include "app/pages/search_page.h"

namespace zelmora::app {

class ListPage : public SearchPage {
    Q_OBJECT
  public:
    explicit ListPage(const PageContext& context);

    // Fills lstKen with the session's prefectures, without signals.
    void FillPrefectures();
    // The prefectures lstKen lists.
    QStringList Prefectures() const;
    void ClearCities();
    // Fills lstCity for the chosen prefecture.
    void ListCities(bool focusCities);
    // Lists the entries of the chosen city.
    void ListSelectedCity();
    void FocusFirstField() override;
    void RepeatSearch() override { ListSelectedCity(); }

  private:
    QWidget* BuildLists(QWidget* parent);

    TChoiceList *lstKen, *lstCity;
    QToolButton* tbListReFind;
    QSplitter* Splitter1;
};

}  // namespace zelmora::app
