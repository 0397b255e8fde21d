// TfrmZLMR: the four search pages in their tabs around the one result grid.

#include <QShortcut>

#include "app/links/auto_search.h"
#include "app/qt_services/qt_text.h"
#include "app/windows/main_window.h"

namespace zelmora::app {

void TfrmZLMR::BuildPages() {
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    PageContext context{session_, rules_, *GR1, [this] { return Kinds(); }};
    Page1 = new PostalPage(context);
    Page2 = new ListPage(context);
    Page3 = new NamePage(context);
    // Nothing found is said by the auto-search's own panel while it is on.
    Page4 = new AddressPage(context, [this] { return autoSearch_ && autoSearch_->ButtonDown(); });
    const char* names[] = {"Page1", "Page2", "Page3", "Page4"};
    const char* captions[] = {"郵便番号検索", "リスト検索", "住所検索（あいまい指定）",
                              "住所検索（住所全体を指定）"};
    SearchPage* pages[] = {Page1, Page2, Page3, Page4};
    for (int i = 0; i < 4; ++i) {
        pages[i]->setObjectName(names[i]);
        PageControl1->addTab(pages[i], U(captions[i]));
    }
    Page1->GridSlot().addWidget(GR1);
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

SearchPage* TfrmZLMR::ShownPage() const {
    return qobject_cast<SearchPage*>(PageControl1->currentWidget());
}

}  // namespace zelmora::app
