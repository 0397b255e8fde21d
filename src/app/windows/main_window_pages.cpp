// TfrmZLMR: building the four search pages around the one result grid.

#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QShortcut>

#include "app/links/auto_search.h"
#include "app/links/serve_host.h"
#include "app/qt_services/clipboard_watcher.h"
#include "app/qt_services/platform_services.h"
#include "app/qt_services/qt_text.h"
#include "app/windows/about_box.h"
#include "app/windows/batch_dialog.h"
#include "app/windows/data_make_dialog.h"
#include "app/windows/dictionary_dates_dialog.h"
#include "app/windows/help_viewer.h"
#include "app/windows/macro_edit_dialog.h"
#include "app/windows/main_window.h"
#include "dictionary/dropped_files.h"
#include "platform/dialogs.h"
#include "settings/copy_layout.h"
#include "settings/rule_files.h"
#include "settings/settings_storage.h"
#include "text/encoding.h"
#include "text/sjis.h"
#include "update/sample_dictionary.h"

namespace zelmora::app {

namespace {

QLabel* Label(const char* text, QWidget* parent) {
    return new QLabel(U(text), parent);
}

}  // namespace

QWidget* TfrmZLMR::BuildPage4() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    row->addWidget(Label("住所", page));
    edAddress = new TRetEdit(page);
    edAddress->setObjectName("edAddress");
    edAddress->setAccessibleName(U("住所"));
    edAddress->setMaxLength(80);
    row->addWidget(edAddress, 1);
    btnFind3 = new TRetButton(U("検索"), page);
    btnFind3->setObjectName("btnFind3");
    row->addWidget(btnFind3);
    layout->addLayout(row);
    gridSlots_[3] = new QVBoxLayout;
    layout->addLayout(gridSlots_[3], 1);
    return page;
}

void TfrmZLMR::BuildPages() {
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    PageContext context{session_, rules_, *GR1, [this] { return Kinds(); }};
    Page1 = new PostalPage(context);
    gridSlots_[0] = &Page1->GridSlot();
    Page2 = new ListPage(context);
    gridSlots_[1] = &Page2->GridSlot();
    Page3 = new NamePage(context);
    gridSlots_[2] = &Page3->GridSlot();
    Page4 = BuildPage4();
    const char* names[] = {"Page1", "Page2", "Page3", "Page4"};
    const char* captions[] = {"郵便番号検索", "リスト検索", "住所検索（あいまい指定）",
                              "住所検索（住所全体を指定）"};
    QWidget* pages[] = {Page1, Page2, Page3, Page4};
    for (int i = 0; i < 4; ++i) {
        pages[i]->setObjectName(names[i]);
        PageControl1->addTab(pages[i], U(captions[i]));
    }
    gridSlots_[0]->addWidget(GR1);
    setCentralWidget(PageControl1);
    // Ctrl+Tab and Ctrl+Shift+Tab turn the pages from any control: the tab widget hears
    // them only when the focused control passes them on, and a combo box keeps them.
    for (auto [keys, step] : {std::pair{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
                              {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1}}) {
        new QShortcut(keys, this, [this, step] {
            int count = PageControl1->count();
            PageControl1->setCurrentIndex((PageControl1->currentIndex() + step + count) % count);
        });
    }
}

}  // namespace zelmora::app
