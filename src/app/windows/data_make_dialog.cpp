/*
 * Implements the dialog that builds the postal dictionaries. Two radio choices each own a
 * TPathPanel, which shows a file path shortened in the middle and reports dropped local files
 * through its onDrop callback; only the chosen side's 参照... button is enabled. 作成開始 builds one
 * dictionary from the chosen panel's path, and the download button updates both kinds in turn from
 * their configured addresses. Both actions run under a BusyWindow guard, and each calls
 * afterBuild_ only when a dictionary was actually built. Preset places the window and fills the
 * panels before it is shown; a left and top of zero centre it on the primary screen instead.
 */
#include "app/windows/data_make_dialog.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMimeData>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

#include "app/qt_services/qt_text.h"
#include "app/windows/progress_window.h"
#include "dictionary/builder.h"
#include "platform/dialogs.h"
#include "platform/file_dialogs.h"
#include "settings/profile_file.h"
#include "text/encoding.h"
#include "update/updater.h"

namespace zelmora::app {

namespace {

constexpr const char* kDefaultDownloadPage = "https://www.post.japanpost.jp/zipcode/download.html";

// Only local file URLs are kept; other URLs in the drop are skipped, so the list may come back
// empty.
std::vector<std::string> LocalFiles(const QMimeData* data) {
    std::vector<std::string> paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
    return paths;
}

// The wait cursor and the disabled window for the length of one build.
class BusyWindow {
  public:
    // Disables the window and sets the wait cursor for the guard's lifetime; the destructor undoes
    // both, even when the build throws.
    explicit BusyWindow(QWidget* window) : window_(window) {
        window_->setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyWindow() {
        // restoreOverrideCursor pops one setOverrideCursor, so each guard pairs exactly one push
        // with one pop.
        QApplication::restoreOverrideCursor();
        window_->setEnabled(true);
    }
    BusyWindow(const BusyWindow&) = delete;
    BusyWindow& operator=(const BusyWindow&) = delete;

  private:
    QWidget* window_;
};

QLabel* NewLabel(const char* name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

}  // namespace

TPathPanel::TPathPanel(QWidget* parent) : QLabel(parent) {
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setAcceptDrops(true);
    setMinimumWidth(360);
    // The Ignored horizontal policy lets the layout make the panel narrower than its text;
    // ShowPath then elides the text to fit.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // One text line plus room for the sunken frame.
    setMinimumHeight(fontMetrics().height() + 8);
}

void TPathPanel::SetPath(const std::string& path) {
    path_ = path;
    // The tooltip and accessible description carry the whole path, since the visible text may be
    // shortened.
    setToolTip(QString::fromStdString(path));
    setAccessibleDescription(QString::fromStdString(path));
    ShowPath();
}

void TPathPanel::ShowPath() {
    // The file name matters most: a long folder is shortened in the middle.
    QString full = QString::fromStdString(path_);
    // Elides to the contents width minus a margin, never below 40 pixels: a contents area 300
    // pixels wide gives 292 pixels of text.
    setText(fontMetrics().elidedText(full, Qt::ElideMiddle, qMax(40, contentsRect().width() - 8)));
}

void TPathPanel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    // Elided again on each resize, because the shortened text depends on the width.
    ShowPath();
}

void TPathPanel::dragEnterEvent(QDragEnterEvent* event) {
    // Only drags that carry URLs are accepted; the non-local ones are filtered out at the drop.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TPathPanel::dropEvent(QDropEvent* event) {
    std::vector<std::string> paths = LocalFiles(event->mimeData());
    // The drop is accepted even with no local file in it; the callback decides what the user is
    // told.
    event->acceptProposedAction();
    if (onDrop) onDrop(paths);
}

TDlgDatamake::TDlgDatamake(std::string folder, std::function<void()> afterBuild, QWidget* parent)
    : QDialog(parent), folder_(std::move(folder)), afterBuild_(std::move(afterBuild)) {
    setObjectName("DlgDatamake");
    setWindowTitle(U("辞書データの生成"));
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // a fixed dialog border

    BuildChoices(layout);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    Label2 =
        NewLabel("Label2", U("郵便番号データは、日本郵便のホームページから入手できます。"), this);
    // The address comes from DownloadPageUrl and is escaped for HTML both in the href and as the
    // visible text.
    QString url = DownloadPageUrl(folder_);
    URLLabel1 = NewLabel(
        "URLLabel1", QString("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), url.toHtmlEscaped()),
        this);
    URLLabel1->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // External opening is off, so the linkActivated handler below opens the link through
    // QDesktopServices instead.
    URLLabel1->setOpenExternalLinks(false);
    connect(URLLabel1, &QLabel::linkActivated, this,
            [](const QString& link) { QDesktopServices::openUrl(QUrl(link)); });
    layout->addWidget(Label2);
    layout->addWidget(URLLabel1);
    btnDownload = new QPushButton(U("最新データをダウンロードして作成"), this);
    btnDownload->setObjectName("btnDownload");
    btnDownload->setAutoDefault(false);
    btnDownload->setToolTip(
        U("日本郵便の ken_all.zip と jigyosyo.zip をダウンロードし、\n"
          "変わっていれば辞書を作り直して、変更点を表示します。"));
    auto* download = new QHBoxLayout;
    download->addWidget(btnDownload);
    download->addStretch();
    layout->addLayout(download);

    OKBtn = new QPushButton(U("作成開始"), this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(U("閉じる"), this);
    CancelBtn->setObjectName("CancelBtn");
    // Only 作成開始 is a default button, so Enter builds rather than closes.
    CancelBtn->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);

    ConnectControls();
}

// The two choices, each with its text, its path panel and its 参照... button.
void TDlgDatamake::BuildChoices(QVBoxLayout* layout) {
    rbSel1 = new QRadioButton(U("一般ﾃﾞｰﾀ辞書の作成"), this);
    rbSel1->setObjectName("rbSel1");
    rbSel1->setChecked(true);
    Label1 = NewLabel("Label1",
                      U("一般用の郵便番号データ(KEN_ALL.CSV)を指定してください。\n"
                        "ダウンロードした ken_all.zip のままでもかまいません。"),
                      this);
    pnlRef1 = new TPathPanel(this);
    pnlRef1->setObjectName("pnlRef1");
    btnRef1 = new QPushButton(U("参照..."), this);
    btnRef1->setObjectName("btnRef1");
    rbSel2 = new QRadioButton(U("大口事業者データ辞書の作成"), this);
    rbSel2->setObjectName("rbSel2");
    Label3 = NewLabel("Label3",
                      U("大口事業者の郵便番号データ(JIGYOSYO.CSV)を指定してください。\n"
                        "ダウンロードした jigyosyo.zip のままでもかまいません。"),
                      this);
    pnlRef2 = new TPathPanel(this);
    pnlRef2->setObjectName("pnlRef2");
    btnRef2 = new QPushButton(U("参照..."), this);
    btnRef2->setObjectName("btnRef2");
    pnlRef1->setAccessibleName(U("一般用の郵便番号データ"));
    pnlRef2->setAccessibleName(U("大口事業者の郵便番号データ"));
    btnRef1->setAccessibleName(U("参照... (一般)"));
    btnRef2->setAccessibleName(U("参照... (大口事業者)"));

    auto* choices = new QGridLayout;
    choices->setColumnMinimumWidth(0, 20);
    choices->addWidget(rbSel1, 0, 0, 1, 3);
    choices->addWidget(Label1, 1, 1, 1, 2);
    choices->addWidget(pnlRef1, 2, 1);
    choices->addWidget(btnRef1, 2, 2);
    choices->setRowMinimumHeight(3, 12);
    choices->addWidget(rbSel2, 4, 0, 1, 3);
    choices->addWidget(Label3, 5, 1, 1, 2);
    choices->addWidget(pnlRef2, 6, 1);
    choices->addWidget(btnRef2, 6, 2);
    choices->setColumnStretch(1, 1);
    for (QPushButton* button : {btnRef1, btnRef2}) {
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        button->setAutoDefault(false);  // Enter after choosing a file starts the build
    }
    layout->addLayout(choices);
}

void TDlgDatamake::ConnectControls() {
    // Keyboard users go from the choice to its 参照... and on to 作成開始.
    QWidget* order[] = {rbSel1, rbSel2, btnRef1, btnRef2, btnDownload, OKBtn, CancelBtn};
    // Each setTabOrder call chains one pair, so the Tab order runs: both choices, both 参照...
    // buttons, download, start, close.
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    // Both buttons are connected, because a switch fires toggled on the one turning off as well as
    // the one turning on.
    connect(rbSel1, &QRadioButton::toggled, this, &TDlgDatamake::EnableRefButtons);
    connect(rbSel2, &QRadioButton::toggled, this, &TDlgDatamake::EnableRefButtons);
    connect(btnRef1, &QPushButton::clicked, this,
            [this] { Browse(dictionary::DictionaryPanel::General); });
    connect(btnRef2, &QPushButton::clicked, this,
            [this] { Browse(dictionary::DictionaryPanel::Business); });
    pnlRef1->onDrop = [this](const auto& paths) {
        Drop(dictionary::DictionaryPanel::General, paths);
    };
    pnlRef2->onDrop = [this](const auto& paths) {
        Drop(dictionary::DictionaryPanel::Business, paths);
    };
    connect(OKBtn, &QPushButton::clicked, this, &TDlgDatamake::StartBuild);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnDownload, &QPushButton::clicked, this, &TDlgDatamake::DownloadAndBuild);
    // Called once now to match the initial check on rbSel1.
    EnableRefButtons();
}

QString TDlgDatamake::DownloadPageUrl(const std::string& folder) {
    std::string value;
    try {
        // Any failure to read or convert the profile entry leaves value empty, which falls through
        // to the built-in page below.
        value =
            text::SjisToUtf8(settings::ReadProfileText(folder + "/ZELMO.INI", "Datamake", "URL"));
    } catch (const std::exception&) {
    }
    // The link is handed to the desktop: only a web page is taken from the settings.
    QUrl url(QString::fromStdString(value), QUrl::StrictMode);
    if (url.isValid() && (url.scheme() == "https" || url.scheme() == "http") &&
        !url.host().isEmpty())
        return url.toString();
    return kDefaultDownloadPage;
}

void TDlgDatamake::Preset(int left, int top, const std::string& business,
                          const std::string& general) {
    // Left and top both 0 mean no saved position: the window is centred when shown instead of
    // moved.
    centred_ = left == 0 && top == 0;
    if (!centred_) move(left, top);
    pnlRef1->SetPath(general);
    pnlRef2->SetPath(business);
    // General is set second, so when both paths are given, the general choice ends up checked.
    if (!business.empty()) rbSel2->setChecked(true);
    if (!general.empty()) rbSel1->setChecked(true);
    EnableRefButtons();
}

void TDlgDatamake::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    EnableRefButtons();
    if (centred_) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect area = screen->availableGeometry();
            // Centres the window on the primary screen's available area, using the size its fixed
            // layout has given it by now.
            move(area.center() - QPoint(width() / 2, height() / 2));
        }
    }
}

void TDlgDatamake::EnableRefButtons() {
    btnRef1->setEnabled(rbSel1->isChecked());
    btnRef2->setEnabled(rbSel2->isChecked());
}

void TDlgDatamake::Browse(dictionary::DictionaryPanel panel) {
    bool general = panel == dictionary::DictionaryPanel::General;
    // The panel both supplies the starting path for the file dialog and receives the chosen file.
    TPathPanel* target = general ? pnlRef1 : pnlRef2;
    platform::FileFilter filter =
        general ? platform::FileFilter{"一般CSVファイル( KEN_ALL.CSV / ken_all.zip )",
                                       "KEN_ALL.CSV ken_all.zip"}
                : platform::FileFilter{"大口事業者CSVファイル( JIGYOSYO.CSV / jigyosyo.zip )",
                                       "JIGYOSYO.CSV jigyosyo.zip"};
    std::string title = general
                            ? text::J("一般データを作成 >>>> KEN_ALL.CSV を選んでください")
                            : text::J("大口事業者データを作成 >>>> JIGYOSYO.CSV を選んでください");
    std::optional<std::string> chosen =
        platform::CurrentFileDialogs().OpenFileNameAt(title, filter, target->Path());
    // A cancelled dialog leaves the panel's path as it was.
    if (chosen) target->SetPath(*chosen);
}

void TDlgDatamake::Drop(dictionary::DictionaryPanel panel, const std::vector<std::string>& paths) {
    dictionary::PanelDrop drop = dictionary::CheckPanelDrop(panel, paths);
    // CheckPanelDrop judges the whole list; when it accepts, the one path it returns is set,
    // otherwise its message is shown.
    if (drop.accepted) {
        (panel == dictionary::DictionaryPanel::General ? pnlRef1 : pnlRef2)->SetPath(drop.path);
        return;
    }
    // drop.message is passed through Utf8ToSjis before it reaches MessageBox.
    platform::CurrentDialogs().MessageBox(text::Utf8ToSjis(drop.message), "",
                                          {platform::Buttons::Ok, platform::Icon::Information});
}

void TDlgDatamake::StartBuild() {
    // Only the checked side is built; an empty path still goes to the builder, and the catch below
    // shows it with an information icon rather than an error.
    if (rbSel1->isChecked())
        BuildDictionary(true, pnlRef1->Path());
    else
        BuildDictionary(false, pnlRef2->Path());
}

bool TDlgDatamake::BuildDictionary(bool general, const std::string& path) {
    try {
        // Declared inside the try, so the window is enabled again before the error message box
        // appears.
        BusyWindow busy(this);
        TQtMsgBox progress;
        if (general)
            dictionary::BuildGeneralDictionary(path, folder_, progress);
        else
            dictionary::BuildBusinessDictionary(path, folder_, progress);
    } catch (const std::exception& e) {
        // The builders name the file and the reason; the dictionary in use is untouched.
        platform::Icon icon = path.empty() ? platform::Icon::Information : platform::Icon::Error;
        platform::CurrentDialogs().MessageBox(e.what(), "", {platform::Buttons::Ok, icon});
        return false;
    }
    // Runs only after a build that returned without throwing.
    if (afterBuild_) afterBuild_();
    return true;
}

void TDlgDatamake::DownloadAndBuild() {
    using dictionary::DictionaryKind;
    std::string report;  // one line for each dictionary done
    bool built = false;
    std::string failure;
    {
        // Scoped in its own block, so the window is enabled again before afterBuild_ and the final
        // message run.
        BusyWindow busy(this);
        TQtMsgBox progress;
        // One date is taken for both kinds, so both updates carry the same day.
        std::string date = update::Today();
        for (DictionaryKind kind : {DictionaryKind::General, DictionaryKind::Business}) {
            try {
                update::UpdateResult r = update::UpdateDictionary(
                    kind, update::ConfiguredUrl(kind, folder_), folder_, date, progress);
                // built turns true once any kind changed, so afterBuild_ runs if at least one
                // dictionary was rebuilt, even when a later kind fails.
                built = built || !r.notModified;
                report += update::UpdateHeadline(kind, r) + "\n";
                // Where the update wrote a list of changes, its path follows the headline, with
                // unmappable characters substituted.
                if (!r.reportPath.empty())
                    report += text::J("　変更点の一覧: ") +
                              text::Utf8ToSjis(r.reportPath, text::Unmappable::Substitute) + "\n";
            } catch (const std::exception& e) {
                failure = e.what();  // the dictionary in use stays as it was
                // A failure stops the loop: a General failure leaves Business untried, and the
                // report holds only the kinds finished before it.
                break;
            }
        }
    }
    if (built && afterBuild_) afterBuild_();
    // On failure, the headlines already gathered come first, followed by the error text.
    if (!failure.empty())
        platform::CurrentDialogs().MessageBox(report + failure, "",
                                              {platform::Buttons::Ok, platform::Icon::Error});
    else
        platform::CurrentDialogs().MessageBox(report, "",
                                              {platform::Buttons::Ok, platform::Icon::Information});
}

void ShowDataMake(QWidget* parent, int left, int top, const std::string& business,
                  const std::string& general, const std::string& folder,
                  const std::function<void()>& afterBuild) {
    TDlgDatamake window(folder, afterBuild, parent);
    // Preset runs before exec, so the position and the panels are set before the first show.
    window.Preset(left, top, business, general);
    window.exec();
}

}  // namespace zelmora::app
