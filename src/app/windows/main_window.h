#pragma once
// TfrmZLMR: the main window. Tool bar, the four search pages (src/app/pages, each owning
// its controls and its search) sharing one result grid, the menus, the copy pop-up menu and
// the count panel. Controls keep the names of the window layout (txtYubin, lstKen, GR1 ...).

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "address/copy_text.h"
#include "app/controls/enter_controls.h"
#include "app/controls/result_grid.h"
#include "app/links/search_window.h"
#include "app/pages/address_page.h"
#include "app/pages/list_page.h"
#include "app/pages/name_page.h"
#include "app/pages/postal_page.h"
#include "dictionary/session.h"
#include "settings/registry.h"
#include "settings/rule_files.h"

namespace zelmora::settings {
struct MainSettings;
}

namespace zelmora::app {

class TAutoSearch;

class ServeHost;

// When the window reads its dictionary at creation: at once, or once it is first drawn
// (the program's start: the files, 17 MB and more, are read while the window is already on
// the screen). A deferred reading is done before any input reaches the window.
enum class DictionaryLoad { Now, AfterFirstPaint };

class TfrmZLMR : public QMainWindow, public SearchWindow {
    Q_OBJECT
  public:
    explicit TfrmZLMR(dictionary::Session& session, settings::TReg reg = settings::TReg(),
                      QWidget* parent = nullptr, DictionaryLoad load = DictionaryLoad::Now);
    ~TfrmZLMR() override;

    // The creation steps: load dictionaries and settings, fill the lists, write the
    // registry path, enable what the dictionaries allow. Run again after a build.
    void CreateStep();

    // Page 郵便番号検索: search the prefix of txtYubin (or clear the grid).
    void SearchPostal();
    // Page リスト検索: fill lstCity for the clicked prefecture; list the selected city.
    void ListCities(bool focusCities);
    void ListSelectedCity();
    // Page 住所検索（あいまい指定）; kanjiButton is true only for the button 漢字検索.
    void SearchNames(bool kanjiButton);
    void ChooseCmbKen();
    void ChooseCmbCity();
    // Page 住所検索（住所全体を指定）.
    void SearchWholeAddress();

    // Copying the selected row (modes of CopyMode).
    SjisString BuildCopyText(int mode) override;
    void CopyToClipboard(int mode);
    // Item states of ppmCopy, set when it opens.
    void UpdateCopyMenu();
    // The 編集 commands on the focused input field.
    void EditCopy();
    void EditCut();
    void EditPaste();
    void UpdateEditMenu();
    void UpdateFindMenu();

    void PageChange();
    // Timer1, every 500 ms: the count panel, the command channel, the auto-search's answer.
    void TimerTick();
    // ｵﾌﾟｼｮﾝ設定: the options window, then the settings reloaded whichever way it closed.
    void OpenOptions();
    void UpdateCountPanel();
    // Whether the sample dictionary is in use, shown with the count (rerun after a build).
    void ShowSampleNotice();
    // The clipboard auto-search (tbMacroC, M_DoMacroC and its panel ppHenkan).
    TAutoSearch& AutoSearch() const { return *autoSearch_; }
    // The batch conversion window keeps the clipboard watcher off while it is open.
    void SuspendClipboardWatch();
    void RestoreClipboardWatch();
    int Count() const override { return GR1->Count(); }
    const address::CopyOptions& CopySettings() const { return copyOptions_; }
    // Shows layout in pnlCopy and copies with it from now on (the command channel).
    void ShowCopyLayout(const SjisString& layout) override;
    // The layout pnlCopy shows.
    QString ShownCopyLayout() const override;
    SjisString CopyLayout() const override { return copyOptions_.layout; }
    // Brings a page to the front (0 = 郵便番号検索 ... 3 = 住所検索（住所全体を指定）).
    void ShowPage(int index) override;
    // Puts a code into txtYubin, which searches it; the same code again is searched anew.
    void EnterPostalCode(const QString& code) override;
    // Puts an address into edAddress and searches it.
    void EnterAddress(const QString& address) override;
    // "HOST:PORT" of the HTTP service started with the window, "" when it does not run.
    std::string ServeAuthority() const;

    // The data-make window, opened with the dictionary files dropped on the tool bar
    // (either may be ""). The tool bar takes drops only while this is set.
    std::function<void(const std::string& general, const std::string& business)> openDataMake;

    // Called when a reading deferred to the first drawing is done (the timing log's).
    std::function<void()> onDictionaryRead;

    // Step 2 of every Timer1 tick: reads the command channel of other programs.
    std::function<void()> pollCommandChannel;
    void SetCommandPoll(std::function<void()> poll) override {
        pollCommandChannel = std::move(poll);
    }
    QWidget& Widget() override { return *this; }

    // Page 郵便番号検索 (its timing hook onSearchShown is the log's).
    PostalPage& Postal() const { return *Page1; }

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void BuildToolBar();
    // A window too narrow for the whole tool bar gets its second part on a row of its own,
    // so that no tool (the count least of all) waits behind an extension arrow.
    void KeepToolsInSight();
    void BuildMenus();
    void BuildPages();
    void BuildCopyMenu();
    void ConnectCommands();
    void ConnectPages();
    void ApplyDictionaryPresence();
    // Reads the session's dictionaries and fills the prefecture lists from them.
    void LoadDictionary();
    // The reading deferred to the first drawing (DictionaryLoad::AfterFirstPaint): done
    // once, then the presence applied again if the files changed meanwhile.
    void DeferDictionaryLoad();
    void FinishDictionaryLoad();
    void WriteProgramPath();
    void KindBoxClicked(QCheckBox* clicked);
    void ShowCopyMenuAt(const QPoint& globalPos);
    // The page in front, nullptr for none.
    SearchPage* ShownPage() const;
    KindChoice Kinds() const;
    void Enable(QObject* control, bool enabled);

    // Tool bar (ToolBar2 holds its last part: 自動検索, 一括変換 and the count)
    QToolBar *ToolBar1, *ToolBar2;
    QToolButton *tbDCreate, *tbExit, *tbCopy, *tbCOpt, *tbMacroC, *tbMacro;
    QLabel* pnlCopy;
    QCheckBox *cbFIppan, *cbFJigyosho;
    QLabel* pnKensu;
    // Pages
    QTabWidget* PageControl1;
    PostalPage* Page1;
    ListPage* Page2;
    NamePage* Page3;
    AddressPage* Page4;
    TResultGrid* GR1;
    // Menus
    QMenu *mnuFile, *mnuEdit, *mnuFind, *mnuAuto, *mnuOption, *mnuHelp;
    QAction *M_CreateData, *M_Exit;
    QAction *M_Copy, *M_CopyField, *M_Cut, *M_Paste;
    QAction *M_Find1, *M_Find2, *M_Find3, *M_Find4;
    QAction *M_DoMacroC, *M_DoMacro, *M_MacroEdit;
    QAction* M_Option1;
    QAction *M_Help1, *M_Help2, *M_About;
    QMenu* ppmCopy;
    std::array<QAction*, 9> copyActions{};  // by CopyMode: M_Copy0, M_Copy1, M_Copy2 ...
    QTimer* Timer1;

    dictionary::Session& session_;
    settings::RuleSet rules_;  // loaded with the session, reloaded when the options close
    settings::TReg reg_;
    address::CopyOptions copyOptions_;
    bool creating_ = false;
    bool pathPending_ = false;  // Path/Exe is written once the window has been drawn
    bool loadPending_ = false;  // the dictionary is read once the window has been drawn
    QObject* loadTrigger_ = nullptr;
    // The HTTP service, while the options have it start with the window.
    std::unique_ptr<ServeHost> serveHost_;
    void ApplyServeOption(const settings::MainSettings& stored);
    TAutoSearch* autoSearch_ = nullptr;
    QString shownCount_;
    bool sampleInUse_ = false;           // the built-in sample is the general dictionary
    std::vector<QObject*> unavailable_;  // commands whose windows are not there yet
};

}  // namespace zelmora::app
