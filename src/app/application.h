#pragma once
// Program entry of the desktop window: one instance per user session, the Qt services
// installed for the core, the main window and its message loop.

#include <QApplication>

namespace zelmora::app {

// QApplication whose event handlers may throw: an error that no handler caught is shown
// in a message box (its text is the core's CP932 message) and the window goes on.
class TApplication : public QApplication {
  public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Refuses a second instance (message box, exit code 1); else shows the main window and
// runs the message loop.
int ProgramEntry(QApplication& application);

// main(): TApplication, the Qt services, ProgramEntry.
int RunZelmora(int argc, char** argv);

}  // namespace zelmora::app
