/*
 * Defines the message pump slot, whose fallback is a pump that does nothing.
 */
#include "platform/message_pump.h"

namespace zelmora::platform {

namespace {

NullMessagePump nullPump;
ServiceSlot<MessagePump> pumpSlot{nullPump};

}  // namespace

template <>
ServiceSlot<MessagePump>& SlotOf<MessagePump>() {
    return pumpSlot;
}

}  // namespace zelmora::platform
