#include "app/links/control_link.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>

#include "address/copy_text.h"
#include "app/links/search_window.h"
#include "app/qt_services/platform_services.h"
#include "app/qt_services/qt_text.h"
#include "platform/single_instance.h"
#include "text/encoding.h"

namespace zelmora::app {

using text::J;

std::string DefaultSocketPath() {
    std::string exe = QCoreApplication::applicationFilePath().toStdString();
    return control::SocketPath(control::ServiceName(exe), platform::RuntimeFolder());
}

ControlLink::ControlLink(SearchWindow& window, settings::TReg reg, std::string socketPath)
    : window_(window), reg_(std::move(reg)) {
    if (socketPath.empty()) socketPath = DefaultSocketPath();
    alert = [this] {
        Beep();
        Beep();
        // Out of the task bar if need be and on top of the others; position and size stay.
        QWidget& shown = window_.Widget();
        if (shown.isMinimized()) shown.setWindowState(shown.windowState() & ~Qt::WindowMinimized);
        shown.raise();
        shown.activateWindow();
        QCoreApplication::processEvents();
    };
    server_ = std::make_unique<control::SocketServer>(
        socketPath, [this](std::string_view data) { return Poke(data); });
    if (server_->Listen() == control::ListenStatus::Listening) {
        notifier_ = new QSocketNotifier(server_->Fd(), QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, [this] { server_->Process(); });
    } else {
        // Without the socket the window still works, and the registry channel too.
        std::fprintf(stderr, "zelmora: no control socket: %s\n", server_->Error().c_str());
        server_.reset();
    }
    window_.SetCommandPoll([this] { PollRegistry(); });
}

ControlLink::~ControlLink() {
    window_.SetCommandPoll(nullptr);
    delete notifier_;  // before the descriptor it watches goes
    notifier_ = nullptr;
}

std::string ControlLink::SocketPath() const {
    return server_ ? server_->Path() : std::string();
}

void ControlLink::PollRegistry() {
    // Alert lets events through; a tick that comes meanwhile waits for the next one.
    if (polling_) return;
    polling_ = true;
    try {
        if (control::PollCommandChannel(reg_, *this) && onAnswered)
            Answered("registry", reg_.ReadText(J("Zelmora！"), control::kCtrlKey, "Return"));
    } catch (const std::exception&) {
        // A failed search answers nothing; the window goes on.
    }
    polling_ = false;
}

control::Answer ControlLink::Poke(std::string_view data) {
    control::Answer answer;
    try {
        answer = control::AnswerPoke(*this, data);
    } catch (const std::exception&) {
        return {};
    }
    Answered("socket", answer.text);
    // The answer goes out first; the beeps and raising the window come after.
    if (answer.found == control::Found::Several) QTimer::singleShot(0, this, [this] { Alert(); });
    return answer;
}

void ControlLink::Answered(const char* channel, const SjisString& answer) {
    if (onAnswered)
        onAnswered(QString("%1: answer '%2', %3 rows, layout shown '%4'")
                       .arg(channel, Q(answer))
                       .arg(window_.Count())
                       .arg(window_.ShownCopyLayout()));
}

int ControlLink::Search(const SjisString& code) {
    window_.EnterPostalCode(Q(code));
    return window_.Count();
}

SjisString ControlLink::Layout() const {
    return window_.CopyLayout();
}

void ControlLink::ShowLayout(const SjisString& layout) {
    window_.ShowCopyLayout(layout);
}

SjisString ControlLink::CopyText() {
    return window_.BuildCopyText(address::kCopyLayout);
}

void ControlLink::Alert() {
    if (alert) alert();
}

}  // namespace zelmora::app
