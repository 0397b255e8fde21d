#pragma once
// Letting pending window messages through during long work on the GUI thread. The GUI
// installs its own pump; headless runs have nothing to pump.

#include <functional>

#include "platform/service_slot.h"

namespace zelmora::platform {

class MessagePump {
  public:
    virtual ~MessagePump() = default;
    virtual void ProcessMessages() = 0;
};

template <>
ServiceSlot<MessagePump>& SlotOf<MessagePump>();
// The pump in use: the one installed by SetCurrentMessagePump, else one that does nothing.
inline MessagePump& CurrentMessagePump() {
    return SlotOf<MessagePump>().Current();
}
// nullptr puts the do-nothing pump back. The caller keeps ownership.
inline void SetCurrentMessagePump(MessagePump* pump) {
    SlotOf<MessagePump>().Set(pump);
}
// Installs a pump for the lifetime of the object and restores the previous one after.
using ScopedMessagePump = Scoped<MessagePump>;

class NullMessagePump : public MessagePump {
  public:
    void ProcessMessages() override {}
};

// Tests: counts the calls and runs an optional action on each (to click "cancel", say).
class FakeMessagePump : public MessagePump {
  public:
    void ProcessMessages() override {
        ++calls;
        if (onProcess) onProcess();
    }
    long calls = 0;
    std::function<void()> onProcess;
};

}  // namespace zelmora::platform
