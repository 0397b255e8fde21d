#include "app/windows/options_rule_pages.h"

#include <QVBoxLayout>

#include "app/windows/options_parts.h"
#include "app/windows/options_rule_list.h"

namespace zelmora::app {

using namespace options_parts;

TCityPage::TCityPage(std::function<void()> beep) : TOptionsPage("TabCity", beep) {
    auto* layout = new QVBoxLayout(this);
    cityRules_ = new TRuleList(this, "CityRules", true, "検索時の市区町村名の読み替え", beep);
    layout->addWidget(cityRules_);
}

void TCityPage::LoadOnCreation(const settings::OptionValues& values) {
    cityRules_->Load(values.cityRules);
}

void TCityPage::Store(settings::OptionValues& values) const {
    values.cityRules = cityRules_->Lines();
}

}  // namespace zelmora::app
