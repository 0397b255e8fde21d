#pragma once
// A macro lets messages through at every block and loop pass; pumping the window that
// often would cost a simple loop most of its time, so a run pumps at most every 20 ms. The
// first call passes, so the progress window shows at once.

#include <QElapsedTimer>

#include "platform/message_pump.h"

namespace zelmora::app {

class ThrottledPump : public platform::MessagePump {
  public:
    explicit ThrottledPump(platform::MessagePump& inner) : inner_(inner) {}
    void ProcessMessages() override {
        if (since_.isValid() && since_.elapsed() < kIntervalMs) return;
        since_.start();
        inner_.ProcessMessages();
    }

  private:
    static constexpr qint64 kIntervalMs = 20;
    platform::MessagePump& inner_;
    QElapsedTimer since_;
};

}  // namespace zelmora::app
