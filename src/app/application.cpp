#include "app/application.h"

#include <QMenu>
#include <QMessageBox>
#include <QTabBar>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/controls/accessible_buttons.h"
#include "app/first_start.h"
#include "app/links/auto_search.h"
#include "app/links/control_link.h"
#include "app/qt_services/file_dialogs.h"
#include "app/qt_services/platform_services.h"
#include "app/qt_services/qt_text.h"
#include "app/quit_signals.h"
#include "app/windows/about_box.h"
#include "app/windows/main_window.h"
#include "files/program_folder.h"
#include "platform/dialogs.h"
#include "platform/display_platform.h"
#include "platform/message_pump.h"
#include "platform/single_instance.h"
#include "text/encoding.h"

#ifndef ZELMORA_VERSION
#define ZELMORA_VERSION "unknown"
#endif

namespace zelmora::app {

using text::J;

namespace {

// Set only by tests: the program folder to work in instead of the executable's folder,
// and a trace of start-up and search times on stderr.
constexpr const char* kFolderVariable = "ZELMORA_PROGRAM_FOLDER";
constexpr const char* kTraceVariable = "ZELMORA_TRACE";

QElapsedTimer& StartClock() {
    static QElapsedTimer clock;
    return clock;
}

void Trace(const QString& line) {
    std::fprintf(stderr, "zelmora trace: %s\n", line.toUtf8().constData());
    std::fflush(stderr);
}

// The trace of what the user is shown, for the end-to-end test: the items of every menu
// and the text and buttons of every message box as they appear, and where the controls
// are on the screen (so that a test clicks them as a user would).
class ShownTrace : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show) return false;
        if (auto* menu = qobject_cast<QMenu*>(watched)) {
            QStringList items;
            for (QAction* action : menu->actions())
                if (!action->isSeparator()) items << action->text();
            Trace("shown menu: " + items.join('|'));
        } else if (auto* box = qobject_cast<QMessageBox*>(watched)) {
            QStringList buttons;
            for (QAbstractButton* button : box->buttons()) buttons << button->text();
            Trace("shown box: " + box->text().replace('\n', ' ') + " [" + buttons.join('|') + "]");
        }
        return false;
    }
};

void TraceGeometry(const QString& name, const QWidget* widget, QRect local) {
    QPoint at = widget->mapToGlobal(local.topLeft());
    Trace(QString("geometry %1 %2 %3 %4 %5")
              .arg(name)
              .arg(at.x())
              .arg(at.y())
              .arg(local.width())
              .arg(local.height()));
}

// The trace speaks of the window's controls by name, so it finds them by name.
template <class T>
T& Named(const TfrmZLMR& window, const char* name) {
    T* control = window.findChild<T*>(name);
    if (!control) qFatal("the window has no control %s", name);
    return *control;
}

void TraceLayout(const TfrmZLMR& window) {
    QTabBar* tabs = Named<QTabWidget>(window, "PageControl1").tabBar();
    for (int i = 0; i < tabs->count(); ++i)
        TraceGeometry(QString("tab%1").arg(i + 1), tabs, tabs->tabRect(i));
    for (const char* name : {"txtYubin", "edAddress", "edCho", "lstKen", "lstCity"}) {
        const auto& control = Named<QWidget>(window, name);
        TraceGeometry(control.objectName(), &control, control.rect());
    }
    const auto& grid = Named<TResultGrid>(window, "GR1");
    TraceGeometry("GR1.viewport", grid.viewport(), grid.viewport()->rect());
    const auto& prefectures = Named<QListWidget>(window, "lstKen");
    if (prefectures.count() > 0)
        TraceGeometry("lstKen.row", prefectures.viewport(),
                      prefectures.visualItemRect(prefectures.item(0)));
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        platform::CurrentDialogs().MessageBox(e.what(), "",
                                              {platform::Buttons::Ok, platform::Icon::Error});
        return false;
    }
}

namespace {

// The timing log of ZELMORA_TRACE: searches, answers, the window's first drawing, its layout
// and the count, each as it happens.
void InstallTraces(QApplication& application, TfrmZLMR& window, ControlLink& control,
                   qint64 qtReady, qint64 built) {
    window.Postal().onSearchShown = [](const QString& prefix, int rows, qint64 ms) {
        Trace(QString("postal search %1: %2 rows shown %3 ms after the key press")
                  .arg(prefix)
                  .arg(rows)
                  .arg(ms));
    };
    control.onAnswered = [](const QString& what) { Trace("control " + what); };
    window.AutoSearch().onSearched = [](int kind, const QString& what) {
        Trace(QString("auto-search kind %1: %2").arg(kind).arg(what));
    };
    window.onDictionaryRead = [] {
        Trace(QString("dictionary read %1 ms after start").arg(StartClock().elapsed()));
    };
    Named<TResultGrid>(window, "GR1").afterNextPaint = [&window, qtReady, built] {
        Trace(QString("window usable %1 ms after start (drawn with its grid; Qt ready at "
                      "%2 ms, window built at %3 ms)")
                  .arg(StartClock().elapsed())
                  .arg(qtReady)
                  .arg(built));
        TraceLayout(window);
    };
    // A page's controls have their places once the page is laid out.
    QObject::connect(
        &Named<QTabWidget>(window, "PageControl1"), &QTabWidget::currentChanged, &window,
        [&window] { QTimer::singleShot(0, &window, [&window] { TraceLayout(window); }); });
    application.installEventFilter(new ShownTrace(&application));
    // The result count as the count panel shows it, when it changes.
    QObject::connect(&Named<QTimer>(window, "Timer1"), &QTimer::timeout, &window,
                     [&window, shown = -1]() mutable {
                         if (window.Count() == shown) return;
                         shown = window.Count();
                         Trace(QString("count %1").arg(shown));
                     });
}

// The program's icon costs a look through the icon themes and four drawings of "〒", a
// tenth of the window's start-up: it is set once the window's grid is first drawn.
class IconAfterFirstPaint : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                QApplication::setWindowIcon(ProgramIcon());
                deleteLater();
            });
        }
        return false;
    }
};

}  // namespace

int ProgramEntry(QApplication& application) {
    platform::SingleInstanceLock lock("ExZelmora！");
    if (!lock.Acquire()) {
        application.setWindowIcon(ProgramIcon());
        platform::CurrentDialogs().MessageBox(J("Zelmora！ を２重起動することはできません。"), "",
                                              {platform::Buttons::Ok});
        return 1;
    }
    if (const char* folder = std::getenv(kFolderVariable); folder && *folder)
        files::SetProgramFolder(folder);
    bool trace = std::getenv(kTraceVariable) != nullptr;
    qint64 qtReady = StartClock().elapsed();
    dictionary::Session& session = dictionary::TheSession();
    update::FirstDictionaries first =
        GetFirstDictionaries(session.folder.empty() ? files::ProgramFolder() : session.folder);
    bool noDictionary = first.general == update::FirstDictionaries::General::None;
    // A first start's messages come before the window is drawn: they get the icon at once.
    bool iconNow = first.general != update::FirstDictionaries::General::Present;
    if (iconNow) application.setWindowIcon(ProgramIcon());
    if (noDictionary) TellFirstStart(first);  // the window's own advice follows
    // A dictionary in place is read once the window is on the screen.
    TfrmZLMR window(session, settings::TReg(), nullptr,
                    iconNow ? DictionaryLoad::Now : DictionaryLoad::AfterFirstPaint);
    if (!iconNow)
        Named<TResultGrid>(window, "GR1")
            .viewport()
            ->installEventFilter(new IconAfterFirstPaint(&window));
    ControlLink control(window);
    qint64 built = StartClock().elapsed();
    if (trace) InstallTraces(application, window, control, qtReady, built);
    // Ended by a signal: the window closes as through its exit button (the Ctrl key and the
    // socket go with it), and the exit status tells it was not the user's choice.
    int quitSignal = 0;
    QuitSignals onSignal([&](int number) {
        quitSignal = number;
        window.close();
        QCoreApplication::exit(128 + number);
    });
    window.show();
    // The sample's notice is shown over the window it is about.
    if (!noDictionary) QTimer::singleShot(0, &window, [first] { TellFirstStart(first); });
    int status = application.exec();
    return quitSignal ? 128 + quitSignal : status;
}

int RunZelmora(int argc, char** argv) {
    // Answered before Qt starts, so that they work without a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("zelmora %s (Qt %s)\n", ZELMORA_VERSION, qVersion());
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf(
                "usage: zelmora [--version] [--help] [Qt options such as -platform NAME]\n"
                "Starts the window of Zelmora (see man zelmora).\n");
            return 0;
        }
    }
    StartClock().start();
    // In a Wayland session the window runs on XWayland, where the clipboard watcher hears
    // other programs.
    std::string qtPlatform =
        platform::ChooseQtPlatform([](const char* name) { return std::getenv(name); });
    if (!qtPlatform.empty()) setenv("QT_QPA_PLATFORM", qtPlatform.c_str(), 1);
    TApplication application(argc, argv);
    InstallAccessibleButtons();
    LoadQtJapanese();  // without it Qt's own menus and buttons stay English
    QtDialogs dialogs;
    platform::ScopedDialogs installedDialogs(dialogs);
    QtFileDialogs fileDialogs;
    platform::ScopedFileDialogs installedFileDialogs(fileDialogs);
    QtMessagePump pump;
    platform::ScopedMessagePump installedPump(pump);
    QtCursorService cursor;  // line macros and searches show the wait cursor through it
    platform::Scoped<platform::CursorService> installedCursor(cursor);
    return ProgramEntry(application);
}

}  // namespace zelmora::app
