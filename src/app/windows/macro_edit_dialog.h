#pragma once
// TDlgMacroEdit: the line-macro editor "行マクロ編集". A drop-down of the macro files of
// the macro folder (a new macro first), a fixed-pitch text box with line numbers, 保存する
// and 閉じる. Macro files are CP932 with CR LF line ends.

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <string>
#include <vector>

#include "linemacro/macro_files.h"

namespace zelmora::app {

// The editor's text box: no wrapping, both scroll bars, line numbers in a left margin
// (macro errors are reported by line).
class TMacroMemo : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit TMacroMemo(QWidget* parent = nullptr);
    int MarginWidth() const;
    // Puts the caret at the start of line (from 1) and shows it.
    void GoToLine(int line);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    friend class LineNumberMargin;
    void PaintMargin(QPaintEvent* event);
    QWidget* margin_;
};

class TDlgMacroEdit : public QDialog {
    Q_OBJECT
  public:
    // preselected: a macro file name to load at first ("" = a new macro); errorLine: a
    // line of it to put the caret on (0 = the start).
    explicit TDlgMacroEdit(std::string preselected = "", int errorLine = 0,
                           QWidget* parent = nullptr);

    // Choosing entry index of cmbMacro (0 = a new macro), with the unsaved-edits question.
    void ChooseEntry(int index);
    // 保存する: true when the text was written.
    bool Save();
    // The entry whose text the box holds (0 = a new macro).
    int CurrentEntry() const { return current_; }
    const std::vector<linemacro::MacroFile>& Macros() const { return macros_; }

  public slots:
    // 閉じる and the close box: asks first when there are unsaved edits.
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // Refills cmbMacro and selects the entry of selectName (0 when there is none).
    void FillList(const std::string& selectName);
    int EntryOf(const std::string& fileName) const;
    void Load(int index);
    // Writes the text under name; extensionQuestion for names the user typed.
    bool WriteName(std::string name, bool extensionQuestion);
    bool Ask(const std::string& utf8Text);
    void Tell(const std::string& utf8Text);

    QLabel* Label1;
    QComboBox* cmbMacro;
    TMacroMemo* Memo1;
    QPushButton *btnSave, *btnClose;

    std::string folder_;
    std::string preselected_;
    int errorLine_;
    std::vector<linemacro::MacroFile> macros_;
    int current_ = 0;
    bool loading_ = false;
    bool shown_ = false;
};

// Opens the editor modally.
void ShowMacroEdit(QWidget* parent, const std::string& preselected = "", int errorLine = 0);

}  // namespace zelmora::app
