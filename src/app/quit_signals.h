#pragma once
// SIGTERM, SIGHUP and SIGINT (a desktop's logout, a closed terminal, Ctrl+C) as a request
// to close the window the normal way: the handler only writes the signal's number into a
// pipe, which the event loop watches.

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace zelmora::app {

class QuitSignals : public QObject {
  public:
    // Installs the handlers; quit runs in the event loop with the signal's number.
    explicit QuitSignals(std::function<void(int)> quit, QObject* parent = nullptr);
    // Puts the default handlers back.
    ~QuitSignals() override;

  private:
    std::function<void(int)> quit_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace zelmora::app
