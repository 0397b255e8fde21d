#pragma once
// ppHenkan: the pop-up panel in which the clipboard auto-search is started. The user picks
// one of three kinds (and for the third a line macro of the macro folder) and starts it
// with ＯＫ, or leaves it off with ｷｬﾝｾﾙ. The choice stays for the next opening.

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <string>
#include <vector>

#include "linemacro/macro_files.h"

namespace zelmora::app {

class TAutoSearchPanel : public QDialog {
    Q_OBJECT
  public:
    explicit TAutoSearchPanel(QWidget* parent = nullptr);

    // The kind of the checked radio button: 0, 1, 2, or -1 while none is.
    int Kind() const { return kind_; }
    // The file of the selected line macro; "" when none is selected.
    std::string MacroFileName() const;

    // ＯＫ: refuses (with a message) a start without a kind, or the third kind without a
    // macro; otherwise closes the panel accepted.
    void Ok();

  private:
    void ChooseKind(int kind);
    bool FillMacroList();
    void ShowKind();

    QGroupBox* grpKind_;
    QButtonGroup* group_;
    std::array<QRadioButton*, 3> rbKind_{};
    QComboBox* cmbMacro_;
    QPushButton *btnOK_, *btnCancel_;
    std::vector<linemacro::MacroFile> macros_;
    int kind_ = -1;
};

}  // namespace zelmora::app
