/*
 * Turns quit signals into a call in the event loop through a pipe: OnSignal writes the signal's
 * number into the write end, and a QSocketNotifier on the read end reads it and calls quit_. When
 * pipe2 fails, no handler is installed and the destructor does nothing. pipeEnds belongs to the
 * file, not to the object.
 */
#include "app/quit_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

namespace zelmora::app {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
int pipeEnds[2] = {-1, -1};

void OnSignal(int signal) {
    // write may change errno, and the interrupted code may still read the value it had.
    int saved = errno;
    // SIGTERM, SIGHUP and SIGINT all fit in one byte.
    unsigned char number = static_cast<unsigned char>(signal);
    // A full pipe already holds a request; nothing more is needed.
    [[maybe_unused]] ssize_t written = write(pipeEnds[1], &number, 1);
    errno = saved;
}

}  // namespace

QuitSignals::QuitSignals(std::function<void(int)> quit, QObject* parent)
    : QObject(parent), quit_(std::move(quit)) {
    // O_NONBLOCK keeps the handler's write from blocking; O_CLOEXEC keeps the pipe out of started
    // programs.
    if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        unsigned char number = 0;
        // Each activation reads one byte, so each signal written gives one call of quit_ with its
        // number.
        if (read(pipeEnds[0], &number, 1) == 1 && quit_) quit_(number);
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART restarts system calls the signal interrupts instead of failing them with EINTR.
    action.sa_flags = SA_RESTART;
    for (int s : kSignals) sigaction(s, &action, nullptr);
}

QuitSignals::~QuitSignals() {
    if (!notifier_) return;
    // The default handlers come back before the pipe closes, so no handler writes to a closed
    // descriptor.
    for (int s : kSignals) signal(s, SIG_DFL);
    delete notifier_;
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

}  // namespace zelmora::app
