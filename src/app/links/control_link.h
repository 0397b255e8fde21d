#pragma once
// The window's side of the external channels: the socket server, driven by a socket
// notifier, and the registry command channel, looked at on every Timer1 tick. Both run
// the window's own postal-code search and answer with its copy text.

#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "control/answers.h"
#include "control/socket_server.h"
#include "settings/registry.h"

namespace zelmora::app {

class SearchWindow;

class ControlLink : public QObject, private control::PostalAnswerer {
    Q_OBJECT
  public:
    // socketPath "" takes the default: <runtime folder>/<executable name>.dde. The link
    // goes before the window it serves.
    ControlLink(SearchWindow& window, settings::TReg reg = settings::TReg(),
                std::string socketPath = {});
    ~ControlLink() override;

    // One look at the registry command channel (step 2 of the Timer1 tick).
    void PollRegistry();
    // The socket, or "" when none could be made (the window goes on without it).
    std::string SocketPath() const;

    // Two beeps and the window to the front; tests count the calls instead.
    std::function<void()> alert;
    // The trace of the end-to-end test: the channel, the answer and the layout shown.
    std::function<void(const QString&)> onAnswered;

  private:
    int Search(const SjisString& code) override;
    SjisString Layout() const override;
    void ShowLayout(const SjisString& layout) override;
    SjisString CopyText() override;
    void Alert() override;
    control::Answer Poke(std::string_view data);
    void Answered(const char* channel, const SjisString& answer);

    SearchWindow& window_;
    settings::TReg reg_;
    std::unique_ptr<control::SocketServer> server_;
    QSocketNotifier* notifier_ = nullptr;
    bool polling_ = false;
};

// Default socket of this program.
std::string DefaultSocketPath();

}  // namespace zelmora::app
