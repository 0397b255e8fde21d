/*
 * Turns each client frame into reply frames appended to a byte string and keeps per-connection
 * state: whether the topic is open, whether the advise link is on, and the item's last value. Open
 * must come before any item frame. Poke runs the handler and also pushes a Value when the client
 * is advised.
 */
#include "control/conversation.h"

#include <string>

namespace zelmora::control {

namespace {

void Reply(std::string& replies, FrameKind kind, std::string_view body = {}) {
    replies += EncodeFrame(kind, body);
}

}  // namespace

// Appends a Nak and returns false when the topic is not open or the item is not kItem; callers
// then still report the frame as handled.
bool Conversation::ItemKnown(std::string_view item, std::string& replies) const {
    if (!open_) {
        Reply(replies, FrameKind::Nak, "no conversation: open the topic first");
        return false;
    }
    if (item != kItem) {
        Reply(replies, FrameKind::Nak, "unknown item");
        return false;
    }
    return true;
}

bool Conversation::Handle(const Frame& frame, std::string& replies) {
    switch (frame.kind) {
        case FrameKind::Open:
            if (frame.body != kTopic) {
                Reply(replies, FrameKind::Nak, "unknown topic");
                return true;
            }
            // Each conversation has its own item: one client never reads another's answer.
            open_ = true;
            advise_ = false;
            value_ = "OK";
            Reply(replies, FrameKind::Ack);
            return true;
        case FrameKind::Poke: {
            std::string item, data;
            // A poke body without its 0x00 separator breaks the protocol and ends the connection;
            // an unknown item, by contrast, only gets a Nak.
            if (!SplitItemBody(frame.body, item, data)) return false;
            if (!ItemKnown(item, replies)) return true;
            Answer answer = poke_ ? poke_(data) : Answer{};
            // The +1 is the kind byte, which the frame length also counts; a body past the cap
            // would be cut by EncodeFrame.
            if (ItemBody(kItem, answer.text).size() + 1 > kMaxFrameLength) {
                // Cut to fit, it would end mid-character and read as one entry.
                value_.clear();
                Reply(replies, FrameKind::Nak,
                      "answer too long for one frame (" + std::to_string(answer.text.size()) +
                          " bytes, at most 64 KiB): ask for a longer code");
                return true;
            }
            value_ = answer.text;
            Reply(replies, FrameKind::Ack,
                  std::string(1, static_cast<char>('0' + int(answer.found))));
            if (advise_) Reply(replies, FrameKind::Value, ItemBody(kItem, value_));
            return true;
        }
        case FrameKind::Request:
            if (ItemKnown(frame.body, replies))
                Reply(replies, FrameKind::Value, ItemBody(kItem, value_));
            return true;
        case FrameKind::Advise:
        case FrameKind::Unadvise:
            if (ItemKnown(frame.body, replies)) {
                advise_ = frame.kind == FrameKind::Advise;
                Reply(replies, FrameKind::Ack);
            }
            return true;
        case FrameKind::Ack:
        case FrameKind::Nak:
        case FrameKind::Value:
            break;
    }
    return false;  // a server's frame from a client
}

}  // namespace zelmora::control
