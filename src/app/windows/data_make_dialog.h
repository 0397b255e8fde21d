#pragma once
// TDlgDatamake: the data-make window "辞書データの生成". The user picks which dictionary
// to build (general from KEN_ALL.CSV, business from JIGYOSYO.CSV; the published zip files
// too), gives the file by 参照..., by dropping it on its panel or by dropping it on the
// main window's tool bar, and starts the build.

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <string>
#include <vector>

#include "dictionary/dropped_files.h"

class QVBoxLayout;

namespace zelmora::app {

// A sunken panel that shows a path (shortened in the middle when it does not fit) and takes
// dropped files.
class TPathPanel : public QLabel {
    Q_OBJECT
  public:
    explicit TPathPanel(QWidget* parent = nullptr);
    const std::string& Path() const { return path_; }
    void SetPath(const std::string& path);
    std::function<void(const std::vector<std::string>&)> onDrop;

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void ShowPath();
    std::string path_;
};

class TDlgDatamake : public QDialog {
    Q_OBJECT
  public:
    // folder: where the dictionaries are built; afterBuild: run after every completed
    // build (the main window reloads its dictionaries there).
    TDlgDatamake(std::string folder, std::function<void()> afterBuild, QWidget* parent = nullptr);

    // The presets of ShowDataMake: placed at (left, top) unless both are 0 (then centred),
    // the two paths, and the choice: a business path checks rbSel2, then a general path
    // checks rbSel1.
    void Preset(int left, int top, const std::string& business, const std::string& general);

    // The build step: builds the general (or business) dictionary from path into the
    // folder, with the progress window and this window disabled meanwhile. A failure is
    // shown in a message box and leaves the dictionary in use as it was. True when built.
    bool BuildDictionary(bool general, const std::string& path);

    // 作成開始: the checked choice with its panel's path.
    void StartBuild();

    // 最新データをダウンロードして作成: downloads both published zip files (from the
    // addresses of ZELMO.INI [Update], Japan Post's by default), rebuilds what changed and
    // says what the new data changes; the progress window's 取消 stops the download.
    void DownloadAndBuild();

    // The postal service's download page: ZELMO.INI [Datamake] URL, else the default.
    static QString DownloadPageUrl(const std::string& folder);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void BuildChoices(QVBoxLayout* layout);
    void ConnectControls();
    void EnableRefButtons();
    void Browse(dictionary::DictionaryPanel panel);
    void Drop(dictionary::DictionaryPanel panel, const std::vector<std::string>& paths);

    QRadioButton *rbSel1, *rbSel2;
    QLabel *Label1, *Label2, *Label3, *URLLabel1;
    TPathPanel *pnlRef1, *pnlRef2;
    QPushButton *btnRef1, *btnRef2, *OKBtn, *CancelBtn, *btnDownload;

    std::string folder_;
    std::function<void()> afterBuild_;
    bool centred_ = true;
};

// Opens the data-make window modally with the presets of TDlgDatamake::Preset.
void ShowDataMake(QWidget* parent, int left, int top, const std::string& business,
                  const std::string& general, const std::string& folder,
                  const std::function<void()>& afterBuild);

}  // namespace zelmora::app
