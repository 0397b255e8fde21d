// A plain Qt Widgets window of the main window's shape (menu bar, two tool bars, tabbed
// pages with a grid, a status bar, the same size), linked with Qt alone: the start-up the
// window is measured against (bench/window_start_bench.py). Writes "window usable" to
// standard error once its grid is drawn, then quits.

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <cstdio>

namespace {

// Reports the grid's first paint, as the window's trace does.
class FirstPaint : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !reported_) {
            reported_ = true;
            QTimer::singleShot(0, [] {
                std::fprintf(stderr, "window usable\n");
                std::fflush(stderr);
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    bool reported_ = false;
};

QWidget* FormPage(int fields) {
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    for (int i = 0; i < fields; ++i) {
        if (i % 3 == 2) {
            auto* combo = new QComboBox;
            combo->addItems({"1", "2", "3"});
            form->addRow(QString("項目%1").arg(i), combo);
        } else {
            form->addRow(QString("項目%1").arg(i), new QLineEdit);
        }
    }
    form->addRow(new QPushButton("検索"));
    return page;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle("plain window");
    for (const char* title : {"ファイル", "編集", "検索", "マクロ", "オプション", "ヘルプ"}) {
        QMenu* menu = window.menuBar()->addMenu(title);
        for (int i = 0; i < 8; ++i) menu->addAction(QString("%1 %2").arg(title).arg(i));
    }
    for (int bar = 0; bar < 2; ++bar) {
        QToolBar* tools = window.addToolBar(QString("tools %1").arg(bar));
        for (int i = 0; i < 8; ++i) tools->addAction(QString("ボタン%1").arg(i));
        if (bar == 0) window.addToolBarBreak();
    }
    auto* pages = new QTabWidget;
    auto* first = new QWidget;
    auto* layout = new QVBoxLayout(first);
    layout->addWidget(FormPage(2));
    auto* grid = new QTableWidget(0, 8);
    layout->addWidget(grid, 1);
    pages->addTab(first, "郵便番号");
    for (const char* title : {"住所", "事業所", "住所から", "一覧"})
        pages->addTab(FormPage(6), title);
    window.setCentralWidget(pages);
    window.statusBar()->showMessage("0 件");
    window.resize(960, 600);
    FirstPaint firstPaint;
    grid->viewport()->installEventFilter(&firstPaint);
    window.show();
    return application.exec();
}
