/*
 * Fills the cursor service slot with a do-nothing service, so CurrentCursorService has a target
 * before any service is installed.
 */
#include "platform/wait_cursor.h"

namespace zelmora::platform {

namespace {

class NullCursorService : public CursorService {
  public:
    void SetWaitCursor(bool) override {}
};

NullCursorService nullCursor;
ServiceSlot<CursorService> cursorSlot{nullCursor};

}  // namespace

template <>
ServiceSlot<CursorService>& SlotOf<CursorService>() {
    return cursorSlot;
}

}  // namespace zelmora::platform
