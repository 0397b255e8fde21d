#pragma once
// A rule list of the options window: the stored lines of one rule file (a rewrite rule
// "before,after" in two columns, or a single text), the entry boxes of the chosen line and
// the buttons 変更, 削除 and 追加. Its object names all carry the prefix ("lstCityRules",
// "edCityRulesBefore", "btnCityRulesAdd" …).

#include <QGroupBox>
#include <functional>
#include <string>
#include <vector>

#include "text/sjis_string.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace zelmora::app {

class TRuleList : public QGroupBox {
  public:
    // rule: two columns (before and after) rather than one text.
    TRuleList(QWidget* parent, const char* prefix, bool rule, const char* heading,
              std::function<void()> beep);

    void Load(const std::vector<SjisString>& lines);
    std::vector<SjisString> Lines() const;

  private:
    void AddEntry(const char* suffix, const char* label);
    void AddButtons();
    void Connect();
    void Clicked();
    void Edit(bool add);
    void Delete();

    std::string prefix_;
    bool rule_;
    std::function<void()> beep_;
    QTreeWidget* list_;
    std::vector<QLineEdit*> entries_;  // before and after, or the one text
    QPushButton *change_, *delete_, *add_;
};

}  // namespace zelmora::app
