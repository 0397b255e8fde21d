#pragma once
// The wait cursor shown while a long job runs on the GUI thread. Headless runs show nothing.

#include "platform/service_slot.h"

namespace zelmora::platform {

class CursorService {
  public:
    virtual ~CursorService() = default;
    // true shows the wait cursor, false the normal one.
    virtual void SetWaitCursor(bool wait) = 0;
};

template <>
ServiceSlot<CursorService>& SlotOf<CursorService>();
// The service in use: the one installed by SetCurrentCursorService, else one that does nothing.
inline CursorService& CurrentCursorService() {
    return SlotOf<CursorService>().Current();
}
// nullptr puts the do-nothing service back. The caller keeps ownership.
inline void SetCurrentCursorService(CursorService* service) {
    SlotOf<CursorService>().Set(service);
}

// Shows the wait cursor for the lifetime of the object; the normal one comes back on every
// path out.
class WaitCursor {
  public:
    WaitCursor() { CurrentCursorService().SetWaitCursor(true); }
    ~WaitCursor() { CurrentCursorService().SetWaitCursor(false); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Tests: records the state.
class FakeCursorService : public CursorService {
  public:
    void SetWaitCursor(bool wait) override {
        waiting = wait;
        ++changes;
    }
    bool waiting = false;
    int changes = 0;
};

}  // namespace zelmora::platform
