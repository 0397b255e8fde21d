#pragma once
// Work files that must not outlive a run: removed on the normal ways out by their owners,
// and by the signal handlers below when the process is stopped (SIGTERM from a logout or
// `kill`, SIGHUP from a closed terminal, SIGINT from Ctrl+C).

#include <signal.h>

#include <string>

namespace zelmora::text {

// Registers path (a file, or an empty folder once its files are gone) for removal when a
// stopping signal arrives, until the handle is released or destroyed. A few dozen at most
// at a time; beyond that a path is simply not registered.
class RemovedOnSignal {
  public:
    explicit RemovedOnSignal(const std::string& path);
    ~RemovedOnSignal();
    RemovedOnSignal(const RemovedOnSignal&) = delete;
    RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;
    // The path is the owner's again (renamed into place, say).
    void Release();

  private:
    int slot_ = -1;
};

// Marks the making and registering of a work file: a stopping signal arriving meanwhile
// would end the process before the file is known to the handler. The signals are held back
// in this thread (handled when the guard goes); a handler running in another thread waits
// for the guard to go.
class StoppingSignalsHeld {
  public:
    StoppingSignalsHeld();
    ~StoppingSignalsHeld();
    StoppingSignalsHeld(const StoppingSignalsHeld&) = delete;
    StoppingSignalsHeld& operator=(const StoppingSignalsHeld&) = delete;

  private:
    sigset_t previous_;
};

// Removes the "__#XXXXXXXX.TMP" files in folder that a killed run left: those no running
// program holds locked (flock) and that nobody wrote for a minute (a file just made may not
// be locked yet).
void RemoveAbandonedTempFiles(const std::string& folder);

// Removes every registered path (the files, then the folders). Async-signal-safe.
void RemoveRegisteredPaths();

// SIGTERM, SIGHUP and SIGINT remove the registered paths, then end the process by that
// signal (a non-zero status). A command's own handler for one of them, set later, wins.
void RemoveLeftoversOnStoppingSignals();

}  // namespace zelmora::text
