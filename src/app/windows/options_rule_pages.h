#pragma once
// The rule pages of the options window: 検索設定（市区町村） (TabCity, the city rewrite
// rules of ZELMOXF0.CFG) and 検索設定(町名、番地-1) (TabTown, the town rewrite rules of
// ZELMOXF1.CFG and the block words of ZELMOXF2.CFG). The files are read when the window is
// made.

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

class TTownPage : public TOptionsPage {
  public:
    explicit TTownPage(std::function<void()> beep);
    void LoadOnCreation(const settings::OptionValues& values) override;
    void Store(settings::OptionValues& values) const override;

  private:
    TRuleList *townRules_, *blockWords_;
};

}  // namespace zelmora::app
