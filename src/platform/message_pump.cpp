#include "platform/message_pump.h"

#include <atomic>

namespace zelmora::platform {

namespace {

NullMessagePump nullPump;
std::atomic<MessagePump*> currentPump{nullptr};

}  // namespace

MessagePump& CurrentMessagePump() {
    MessagePump* p = currentPump.load(std::memory_order_acquire);
    return p ? *p : nullPump;
}

void SetCurrentMessagePump(MessagePump* pump) {
    currentPump.store(pump);
}

ScopedMessagePump::ScopedMessagePump(MessagePump& pump) : previous_(currentPump.load()) {
    SetCurrentMessagePump(&pump);
}

ScopedMessagePump::~ScopedMessagePump() {
    SetCurrentMessagePump(previous_);
}

}  // namespace zelmora::platform
