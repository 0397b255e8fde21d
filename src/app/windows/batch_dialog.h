#pragma once
// TDlgDoMacro: the batch conversion window "一括変換の実行". Four tabs choose where the
// lines come from and go to (file or clipboard); a line macro of the macro folder converts
// them, with the progress window and its cancel button.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <functional>
#include <string>
#include <vector>

#include "dictionary/session.h"
#include "linemacro/macro_files.h"
#include "linemacro/ty_macro.h"

class QVBoxLayout;

namespace zelmora::app {

class TDlgDoMacro : public QDialog {
    Q_OBJECT
  public:
    enum Mode { FileToFile = 1, ClipToClip, ClipToFile, FileToClip };

    explicit TDlgDoMacro(dictionary::Session& session, QWidget* parent = nullptr);

    Mode CurrentMode() const { return static_cast<Mode>(TabControl1->currentIndex() + 1); }
    // 変換開始: the checks in order, then the conversion of the mode.
    void StartConversion();
    // How the last conversion ended (NotStarted before the first).
    const linemacro::ConversionResult& LastResult() const { return last_; }
    const std::vector<linemacro::MacroFile>& Macros() const { return macros_; }
    // Whether a conversion is running (the window is disabled meanwhile).
    bool Running() const { return running_; }

    // 行マクロの編集...: opens the editor on a macro, with the caret on a line of it
    // (0 = the start). Tests replace it.
    std::function<void(const std::string& macro, int line)> openEditor;

  public slots:
    // キャンセル and the close box; refused while a conversion runs.
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void BuildFileRows(QVBoxLayout* layout);
    void ConnectControls();
    void LayOutRows();
    void FillMacroList();
    void BrowseSource();
    void BrowseTarget();
    void EditMacro();
    bool Check();
    void Run(linemacro::TYMacro& runtime, const std::string& macro);
    void Tell(const char* utf8Text);

    QTabBar* TabControl1;
    QLabel *lblSource, *lblTarget, *lblMacro;
    QLineEdit *edSource, *edTarget;
    QPushButton *btnSource, *btnTarget;
    QListWidget* lstMacro;
    QPushButton *btnEdit, *btnStart, *btnCancel;

    dictionary::Session& session_;
    QWidget* body_;
    std::vector<linemacro::MacroFile> macros_;
    linemacro::ConversionResult last_;
    std::string lastMacro_;
    bool running_ = false;
};

// While the batch window is open the main window's clipboard watcher is off: suspend is
// called before it opens and restore after it closes (either may be empty).
struct WatcherHooks {
    std::function<void()> suspend;
    std::function<void()> restore;
};

// Opens the batch window modally, on its first tab.
void ShowDoMacro(QWidget* parent, dictionary::Session& session, const WatcherHooks& hooks = {});

}  // namespace zelmora::app
