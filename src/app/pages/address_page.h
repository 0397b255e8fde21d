#pragma once
// Page 住所検索（住所全体を指定）: an address written in one piece in edAddress, searched
// by btnFind3 or Enter.

#include <QPushButton>
#include <QString>
#include <functional>

#include "app/controls/enter_controls.h"
#include "app/pages/search_page.h"

namespace zelmora::app {

class AddressPage : public SearchPage {
    Q_OBJECT
  public:
    // quiet: true while nothing found is to be said without a message box (the auto-search
    // answers then with its own panel).
    AddressPage(const PageContext& context, std::function<bool()> quiet);

    void Search();
    // Puts an address into edAddress and searches it.
    void EnterAddress(const QString& address);
    void FocusFirstField() override;

  private:
    std::function<bool()> quiet_;
    TRetEdit* edAddress;
    QPushButton* btnFind3;
};

}  // namespace zelmora::app
