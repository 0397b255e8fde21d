#pragma once
// The one owner of the socket protocol's frame format. A frame is
//
//     length (4 bytes, big-endian) | kind (1 byte) | body (length - 1 bytes)
//
// where length counts the kind byte and the body and lies between 1 and kMaxFrameLength.
// Anything else (length 0, a length over the cap, an unknown kind) is malformed and ends
// the connection. docs/control.md describes the kinds and their bodies.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zelmora::control {

// Frame kinds: client to server, then server to client.
enum class FrameKind : char {
    Open = 'O',      // body: topic
    Poke = 'P',      // body: item, 0x00, data
    Request = 'R',   // body: item
    Advise = 'A',    // body: item
    Unadvise = 'U',  // body: item
    Ack = 'K',       // body: empty, or after a poke the found class '0', '1' or '2'
    Nak = 'N',       // body: reason (ASCII)
    Value = 'V',     // body: item, 0x00, value
};

inline constexpr std::size_t kFrameHeader = 4;
inline constexpr std::size_t kMaxFrameLength = 64 * 1024;  // kind + body

bool IsFrameKind(char kind);

struct Frame {
    FrameKind kind{};
    std::string body;
};

// The bytes of one frame; a body longer than the cap is cut to fit (never sent whole).
std::string EncodeFrame(FrameKind kind, std::string_view body = {});

// Item and data joined by one 0x00, as Poke and Value bodies carry them; SplitItemBody
// returns false when the body has no 0x00.
std::string ItemBody(std::string_view item, std::string_view data);
bool SplitItemBody(std::string_view body, std::string& item, std::string& data);

// Takes the bytes of a stream as they come and hands out whole frames.
class FrameDecoder {
  public:
    enum class Status { NeedMore, Ready, Malformed };

    void Feed(std::string_view bytes);
    // The next whole frame (Ready), NeedMore, or Malformed (the stream cannot go on).
    Status Next(Frame& frame);
    // Bytes held that do not yet make a whole frame.
    std::size_t Pending() const { return buffer_.size() - start_; }

  private:
    std::string buffer_;
    std::size_t start_ = 0;
    bool broken_ = false;
};

}  // namespace zelmora::control
