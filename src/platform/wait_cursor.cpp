#include "platform/wait_cursor.h"

#include <atomic>

namespace zelmora::platform {

namespace {

class NullCursorService : public CursorService {
  public:
    void SetWaitCursor(bool) override {}
};

NullCursorService nullCursor;
std::atomic<CursorService*> currentCursor{nullptr};

}  // namespace

CursorService& CurrentCursorService() {
    CursorService* c = currentCursor.load(std::memory_order_acquire);
    return c ? *c : nullCursor;
}

void SetCurrentCursorService(CursorService* service) {
    currentCursor.store(service);
}

}  // namespace zelmora::platform
