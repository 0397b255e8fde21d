/*
 * Encodes frames into length-prefixed bytes, joins and splits item bodies, and decodes a byte
 * stream incrementally. FrameDecoder buffers the bytes it is fed, and Next hands out one whole
 * frame per call. The decoder turns Malformed for good once it sees a bad header.
 */
#include "control/frame.h"

namespace zelmora::control {

bool IsFrameKind(char kind) {
    // A char that matches no enumerator still converts to FrameKind, falls through the switch and
    // gives false.
    switch (static_cast<FrameKind>(kind)) {
        case FrameKind::Open:
        case FrameKind::Poke:
        case FrameKind::Request:
        case FrameKind::Advise:
        case FrameKind::Unadvise:
        case FrameKind::Ack:
        case FrameKind::Nak:
        case FrameKind::Value:
            return true;
    }
    return false;
}

std::string EncodeFrame(FrameKind kind, std::string_view body) {
    if (body.size() > kMaxFrameLength - 1) body = body.substr(0, kMaxFrameLength - 1);
    // Example: body "YBFind" (6 bytes) gives length 7, encoded as 00 00 00 07, followed by 'O' and
    // the six body bytes.
    auto length = static_cast<std::uint32_t>(body.size() + 1);
    std::string out;
    out.reserve(kFrameHeader + length);
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((length >> shift) & 0xFF);
    out += static_cast<char>(kind);
    out += body;
    return out;
}

std::string ItemBody(std::string_view item, std::string_view data) {
    std::string body(item);
    body += '\0';
    body += data;
    return body;
}

bool SplitItemBody(std::string_view body, std::string& item, std::string& data) {
    std::size_t nul = body.find('\0');
    if (nul == std::string_view::npos) return false;
    item = body.substr(0, nul);
    data = body.substr(nul + 1);
    return true;
}

void FrameDecoder::Feed(std::string_view bytes) {
    if (broken_) return;
    // Drop what has been handed out before the buffer grows again.
    if (start_ > 0 && start_ >= buffer_.size() / 2) {
        buffer_.erase(0, start_);
        start_ = 0;
    }
    buffer_.append(bytes);
}

FrameDecoder::Status FrameDecoder::Next(Frame& frame) {
    if (broken_) return Status::Malformed;
    std::string_view rest(buffer_.data() + start_, buffer_.size() - start_);
    if (rest.size() < kFrameHeader) return Status::NeedMore;
    std::uint32_t length = 0;
    for (std::size_t i = 0; i < kFrameHeader; ++i)
        length = (length << 8) | static_cast<unsigned char>(rest[i]);
    // The length is judged as soon as it is known: an oversized frame is refused before
    // its body is waited for.
    if (length == 0 || length > kMaxFrameLength) {
        broken_ = true;
        return Status::Malformed;
    }
    // Like the length, the kind byte is judged as soon as it arrives rather than after the whole
    // body.
    if (rest.size() > kFrameHeader && !IsFrameKind(rest[kFrameHeader])) {
        broken_ = true;
        return Status::Malformed;
    }
    if (rest.size() < kFrameHeader + length) return Status::NeedMore;
    frame.kind = static_cast<FrameKind>(rest[kFrameHeader]);
    frame.body.assign(rest.substr(kFrameHeader + 1, length - 1));
    // Once every buffered byte is consumed the buffer is reset, so a steady exchange of whole
    // frames never needs compacting.
    start_ += kFrameHeader + length;
    if (start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    }
    return Status::Ready;
}

}  // namespace zelmora::control
