#pragma once
// One running program per user session: a lock file named after the program's mutex,
// held with flock() for the life of the process. The lock goes with the process, so a
// crash never leaves a stale lock behind.

#include <string>

namespace zelmora::platform {

// The first of $XDG_RUNTIME_DIR, /tmp/zelmora-<uid> (created 0700) and
// ~/.cache/zelmora-runtime that is ours and closed to others; a candidate refused for
// that is named on standard error. "" when none can be had. $ZELMORA_SHARED_TMP, when
// set, stands for /tmp (tests plant other users' folders there).
std::string RuntimeFolder();

class SingleInstanceLock {
  public:
    // name is UTF-8 (a file name); folder defaults to RuntimeFolder().
    explicit SingleInstanceLock(const std::string& name, std::string folder = RuntimeFolder());
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // True when this object now holds the lock; false when another holder has it. Without
    // a usable folder the check cannot be made and the program is let through.
    bool Acquire();
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
    int fd_ = -1;
};

}  // namespace zelmora::platform
