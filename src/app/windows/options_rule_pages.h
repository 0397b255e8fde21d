#pragma once
// The rule pages of the options window: 検索設定（市区町村） (TabCity, the city rewrite
// rules of ZELMOXF0.CFG). The files are read when the window is made.

#include "app/windows/options_page.h"

namespace zelmora::app {

class TRuleList;

class TCityPage : public TOptionsPage {
  public:
    explicit TCityPage(std::function<void()> beep);
    void LoadOnCreation(const settings::OptionValues& values) override;
    void Store(settings::OptionValues& values) const override;

  private:
    TRuleList* cityRules_;
};

}  // namespace zelmora::app
