#pragma once
// One client's conversation with the window over the socket: the topic opened, the item's
// value and its advise link. It turns each frame of the client into the frames that go
// back; the server only moves bytes.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "control/answers.h"
#include "control/frame.h"

namespace zelmora::control {

inline constexpr const char* kTopic = "YBFind";
inline constexpr const char* kItem = "YBNo";

using PokeHandler = std::function<Answer(std::string_view data)>;

class Conversation {
  public:
    explicit Conversation(PokeHandler poke) : poke_(std::move(poke)) {}

    // Handles one frame of the client and appends the encoded replies. False when the
    // client broke the protocol (a frame a client does not send, a poke without its 0x00):
    // the connection is then closed.
    bool Handle(const Frame& frame, std::string& replies);

    bool IsOpen() const { return open_; }
    const SjisString& Value() const { return value_; }

  private:
    bool ItemKnown(std::string_view item, std::string& replies) const;

    PokeHandler poke_;
    bool open_ = false;
    bool advise_ = false;
    SjisString value_;
};

}  // namespace zelmora::control
