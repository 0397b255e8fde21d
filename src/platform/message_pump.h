#pragma once
// Letting pending window messages through during long work on the GUI thread. The GUI
// installs its own pump; headless runs have nothing to pump.

#include <functional>

namespace zelmora::platform {

class MessagePump {
  public:
    virtual ~MessagePump() = default;
    virtual void ProcessMessages() = 0;
};

// The pump in use: the one installed by SetCurrentMessagePump, else one that does nothing.
MessagePump& CurrentMessagePump();
// nullptr puts the do-nothing pump back. The caller keeps ownership.
void SetCurrentMessagePump(MessagePump* pump);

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

// Installs a pump for the lifetime of the object and restores the previous one after.
class ScopedMessagePump {
  public:
    explicit ScopedMessagePump(MessagePump& pump);
    ~ScopedMessagePump();
    ScopedMessagePump(const ScopedMessagePump&) = delete;
    ScopedMessagePump& operator=(const ScopedMessagePump&) = delete;

  private:
    MessagePump* previous_;
};

}  // namespace zelmora::platform
