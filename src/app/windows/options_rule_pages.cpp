/*
 * Builds the options window's two rule pages, each made of TRuleList boxes that share the page's
 * beep callback. LoadOnCreation fills each list from its field of OptionValues, and Store writes
 * the lists' lines back into the same fields.
 */
#include "app/windows/options_rule_pages.h"

#include <QLabel>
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

TTownPage::TTownPage(std::function<void()> beep) : TOptionsPage("TabTown", beep) {
    auto* layout = new QVBoxLayout(this);
    townRules_ = new TRuleList(this, "TownRules", true, "検索時の番地等の読み替え", beep);
    // The block words are single texts, so this list has one column and one entry box.
    blockWords_ = new TRuleList(this, "BlockWords", false, "丁目、番地等の文字", beep);
    // The stretch factors give the town rules three parts of the spare height and the block words
    // two.
    layout->addWidget(townRules_, 3);
    layout->addWidget(blockWords_, 2);
    layout->addWidget(NewLabel(kNote, this));
}

void TTownPage::LoadOnCreation(const settings::OptionValues& values) {
    townRules_->Load(values.townRules);
    blockWords_->Load(values.blockWords);
}

void TTownPage::Store(settings::OptionValues& values) const {
    values.townRules = townRules_->Lines();
    values.blockWords = blockWords_->Lines();
}

}  // namespace zelmora::app
