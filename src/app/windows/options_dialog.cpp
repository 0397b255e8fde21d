#include "app/windows/options_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/controls/enter_controls.h"
#include "app/qt_services/file_dialogs.h"
#include "app/qt_services/platform_services.h"
#include "app/qt_services/qt_text.h"
#include "app/windows/options_copy_page.h"
#include "app/windows/options_folder_page.h"
#include "app/windows/options_parts.h"
#include "app/windows/options_rule_pages.h"
#include "platform/dialogs.h"
#include "settings/copy_layout.h"
#include "settings/notation_lines.h"
#include "settings/settings_error.h"
#include "text/encoding.h"

namespace zelmora::app {

using settings::SettingsError;
using text::J;

using namespace options_parts;

TDlgOption1::TDlgOption1(QWidget* parent, std::function<void(const SjisString&)> showLayout)
    : QDialog(parent), showLayout_(std::move(showLayout)) {
    setObjectName("DlgOption1");
    setWindowTitle(U("オプション設定"));
    beep = [] { Beep(); };
    chooseFolder = [this](const QString& title, const QString& current) -> std::optional<QString> {
        QFileDialog dialog(this, title, current);
        dialog.setObjectName("FolderDlg");
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        PrepareFileDialog(dialog);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        QString folder = dialog.selectedFiles().front();
        if (folder.isEmpty()) return std::nullopt;
        return folder;
    };
    pages_ = new QTabWidget(this);
    pages_->setObjectName("PageControl1");
    AddPage(new TCopyPage([this] { beep(); }), "住所のコピー方法の設定");
    AddPage(new TFolderPage([this] { beep(); },
                            [this](const QString& title, const QString& current) {
                                return chooseFolder(title, current);
                            }),
            "フォルダー設定");
    AddPage(new TCityPage([this] { beep(); }), "検索設定（市区町村）");
    pages_->addTab(BuildTownPage(), U("検索設定(町名、番地-1)"));
    pages_->addTab(BuildNotationPage(), U("検索設定(町名、番地-2)"));
    pages_->setUsesScrollButtons(false);  // every page's tab in sight
    itemEditor_ = new TItemEditor(this);
    itemEditor_->beep = [this] { beep(); };

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = NewButton("OKBtn", "OK", this);
    ok->setDefault(false);
    auto* cancel = NewButton("CancelBtn", "ｷｬﾝｾﾙ", this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    connect(ok, &QPushButton::clicked, this, &TDlgOption1::accept);
    connect(cancel, &QPushButton::clicked, this, &TDlgOption1::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addLayout(buttons);
    resize(760, 560);
    LoadOnCreation();
}

void TDlgOption1::AddPage(TOptionsPage* page, const char* caption) {
    pages_->addTab(page, U(caption));
    optionPages_.push_back(page);
}

// ---- the three rule lists

QWidget* TDlgOption1::BuildRuleList(QWidget* page, const char* prefix, bool rule,
                                    const char* heading) {
    auto* box = new QGroupBox(U(heading), page);
    auto* grid = new QGridLayout(box);
    auto* list = new QTreeWidget(box);
    list->setObjectName(Name("lst", prefix));
    list->setRootIsDecorated(false);
    list->setColumnCount(rule ? 2 : 1);
    if (rule)
        list->setHeaderLabels({U("読み替え前の文字"), U("読み替え後の文字")});
    else
        list->setHeaderLabels({U("文字の指定")});
    list->header()->setSectionResizeMode(QHeaderView::Stretch);
    grid->addWidget(list, 0, 0, 1, 4);
    int column = 0;
    auto addEntry = [&](const char* suffix, const char* label) {
        auto* edit = NewEdit(Name("ed", prefix, suffix).toUtf8().constData(), box);
        edit->setAccessibleName(U(label));
        grid->addWidget(NewLabel(label, box), 1, column);
        grid->addWidget(edit, 2, column++);
    };
    if (rule) {
        addEntry("Before", "読み替え前の文字");
        addEntry("After", "読み替え後の文字");
    } else {
        addEntry("", "文字の指定");
    }
    auto* buttons = new QHBoxLayout;
    QString change = Name("btn", prefix, "Change"), remove = Name("btn", prefix, "Delete"),
            add = Name("btn", prefix, "Add");
    for (auto [name, text] : {std::pair{change, "変更"}, {remove, "削除"}, {add, "追加"}}) {
        auto* button = NewButton(name.toUtf8().constData(), text, box);
        button->setEnabled(name == add);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    grid->addLayout(buttons, 3, 0, 1, 4);
    std::string p = prefix;
    connect(list, &QTreeWidget::currentItemChanged, this, [this, p] { RuleClicked(p.c_str()); });
    // Space on the focused first item chooses it without moving the current item.
    connect(list, &QTreeWidget::itemSelectionChanged, this, [this, p] { RuleClicked(p.c_str()); });
    connect(list, &QTreeWidget::itemClicked, this, [this, p] { RuleClicked(p.c_str()); });
    // The page is not in the window yet: its buttons are found in the group.
    connect(box->findChild<QPushButton*>(change), &QPushButton::clicked, this,
            [this, p] { RuleEdit(p.c_str(), false); });
    connect(box->findChild<QPushButton*>(add), &QPushButton::clicked, this,
            [this, p] { RuleEdit(p.c_str(), true); });
    connect(box->findChild<QPushButton*>(remove), &QPushButton::clicked, this,
            [this, p] { RuleDelete(p.c_str()); });
    return box;
}

QWidget* TDlgOption1::BuildTownPage() {
    auto* page = new QWidget;
    page->setObjectName("TabTown");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(BuildRuleList(page, "TownRules", true, "検索時の番地等の読み替え"), 3);
    layout->addWidget(BuildRuleList(page, "BlockWords", false, "丁目、番地等の文字"), 2);
    layout->addWidget(NewLabel(kNote, page));
    return page;
}

void TDlgOption1::RuleClicked(const char* prefix) {
    auto* list = Child<QTreeWidget>(Name("lst", prefix));
    QTreeWidgetItem* item = ChosenItem(list);
    if (!item) return;
    SjisString line = Sjis(item->data(0, Qt::UserRole));
    if (auto* after = Child<QLineEdit>(Name("ed", prefix, "After"))) {
        auto [before, replacement] = settings::SplitRuleLine(line);
        Child<QLineEdit>(Name("ed", prefix, "Before"))->setText(Q(before));
        after->setText(Q(replacement));
    } else {
        Child<QLineEdit>(Name("ed", prefix))->setText(Q(line));
    }
    Child<QPushButton>(Name("btn", prefix, "Change"))->setEnabled(true);
    Child<QPushButton>(Name("btn", prefix, "Delete"))->setEnabled(true);
}

void TDlgOption1::RuleEdit(const char* prefix, bool add) {
    auto* list = Child<QTreeWidget>(Name("lst", prefix));
    auto* after = Child<QLineEdit>(Name("ed", prefix, "After"));
    bool rule = after != nullptr;
    QLineEdit* first = Child<QLineEdit>(rule ? Name("ed", prefix, "Before") : Name("ed", prefix));
    if (first->text().isEmpty() && (!rule || after->text().isEmpty())) return beep();
    std::optional<SjisString> before = EntryText(first);
    if (!before) return;
    std::optional<SjisString> replacement = rule ? EntryText(after) : SjisString();
    if (!replacement) return;
    SjisString line = rule ? settings::RuleLine(*before, *replacement) : *before;
    QTreeWidgetItem* item = add ? new QTreeWidgetItem(list) : ChosenItem(list);
    if (!item) return beep();
    QStringList shown = ShownRule(line, rule);
    for (int c = 0; c < shown.size(); ++c) item->setText(c, shown[c]);
    item->setData(0, Qt::UserRole, Bytes(line));
}

void TDlgOption1::RuleDelete(const char* prefix) {
    auto* list = Child<QTreeWidget>(Name("lst", prefix));
    QTreeWidgetItem* item = ChosenItem(list);
    if (!item) return beep();
    QSignalBlocker quiet(list);  // the boxes do not take a neighbour
    delete item;
    list->setCurrentItem(nullptr);
    Child<QPushButton>(Name("btn", prefix, "Change"))->setEnabled(false);
    Child<QPushButton>(Name("btn", prefix, "Delete"))->setEnabled(false);
}

// ---- 検索設定(町名、番地-2): repeat notations

void TDlgOption1::LoadOnCreation() {
    settings::OptionValues values = settings::ReadOptionValues();
    for (TOptionsPage* page : optionPages_) page->LoadOnCreation(values);
    auto fill = [this](const char* prefix, const std::vector<SjisString>& lines, bool rule) {
        auto* list = Child<QTreeWidget>(Name("lst", prefix));
        for (const auto& line : lines) {
            auto* item = new QTreeWidgetItem(list, ShownRule(line, rule));
            item->setData(0, Qt::UserRole, Bytes(line));
        }
    };
    fill("TownRules", values.townRules, true);
    fill("BlockWords", values.blockWords, false);
    unreadFiles_.insert(values.unreadFiles.begin(), values.unreadFiles.end());
    notationLines_ = values.repeatNotations;
    for (const auto& line : notationLines_)
        notations_->addItem(Q(settings::NotationDisplayLine(line)));
}

void TDlgOption1::LoadOnShowing() {
    pages_->setCurrentIndex(0);
    settings::OptionValues values = settings::ReadOptionValues();
    for (TOptionsPage* page : optionPages_) page->LoadOnShowing(values);
    unreadFiles_.insert(values.unreadFiles.begin(), values.unreadFiles.end());
    if (showLayout_) showLayout_(settings::BuildCopyLayout(values.copyItems));
}

void TDlgOption1::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) LoadOnShowing();
    QDialog::showEvent(event);
}

settings::OptionValues TDlgOption1::Values() const {
    settings::OptionValues values;
    for (const TOptionsPage* page : optionPages_) page->Store(values);
    auto lines = [this](const char* prefix) {
        std::vector<SjisString> result;
        auto* list = Child<QTreeWidget>(Name("lst", prefix));
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            result.push_back(Sjis(list->topLevelItem(i)->data(0, Qt::UserRole)));
        return result;
    };
    values.townRules = lines("TownRules");
    values.blockWords = lines("BlockWords");
    values.repeatNotations = notationLines_;
    values.unreadFiles = unreadFiles_;
    return values;
}

void TDlgOption1::accept() {
    std::vector<std::string> kept;
    try {
        kept = settings::SaveSettings(Values(), showLayout_);
    } catch (const SettingsError& e) {
        // The files written before the failure keep their new content; the window stays.
        platform::CurrentDialogs().MessageBox(e.what(), "",
                                              platform::MB_OK | platform::MB_ICONHAND);
        return;
    }
    if (!kept.empty()) {
        // Their lists were shown empty for want of reading them: saving those would have
        // destroyed the files. Everything else is saved.
        SjisString message =
            J("次のファイルは読み込めなかったため（通常のファイルでないか、"
              "2 MB を超えています）、書き換えずにそのまま残しました。");
        for (const auto& path : kept)
            message += "\r" + text::Utf8ToSjis(path, text::Unmappable::Substitute);
        platform::CurrentDialogs().MessageBox(message, "",
                                              platform::MB_OK | platform::MB_ICONEXCLAMATION);
    }
    QDialog::accept();
}

void ShowOptions(QWidget* parent, const std::function<void(const SjisString&)>& showLayout) {
    TDlgOption1 dialog(parent, showLayout);
    dialog.exec();
}

}  // namespace zelmora::app
