#pragma once
// A window for the answer rules: codes with a fixed number of entries, a copy text that
// shows the layout it was built with, and a record of what the window was asked to do.

#include <map>
#include <string>
#include <vector>

#include "control/answers.h"
#include "text/encoding.h"

namespace zelmora::control::test {

class FakeWindow : public PostalAnswerer {
  public:
    // 100-0001: one entry; 100-0000 / 100: several (as the real data has them).
    std::map<std::string, int> counts{{"100-0001", 1}, {"100-0000", 3}, {"100", 40}};
    SjisString layout = text::J("〒 県 市 町");
    std::vector<std::string> searched;
    int alerts = 0;

    int Search(const SjisString& code) override {
        searched.push_back(code);
        std::string key = code;
        if (key.size() == 7 && key.find('-') == std::string::npos) key.insert(3, "-");
        auto found = counts.find(key);
        return found == counts.end() ? 0 : found->second;
    }
    SjisString Layout() const override { return layout; }
    void ShowLayout(const SjisString& shown) override { layout = shown; }
    SjisString CopyText() override { return layout.empty() ? SjisString() : "[" + layout + "]"; }
    void Alert() override { ++alerts; }
};

}  // namespace zelmora::control::test
