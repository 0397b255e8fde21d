/*
 * Checks the length-prefixed frame format and its decoder through their public calls only. A frame
 * is a 4-byte big-endian length, one kind byte and the body, and the length counts the kind byte
 * too: "YBFind" gives 7. FrameDecoder takes bytes with Feed and hands out whole frames with Next,
 * one per call, reporting Ready, NeedMore or Malformed. Item bodies join an item name and its data
 * with one NUL byte.
 */
#include "control/frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelmora::control {
namespace {

using Status = FrameDecoder::Status;

// Builds only the 4 length bytes, most significant first, so cases can state lengths no encoder
// would produce, such as 0 or far over the cap.
std::string Header(std::uint32_t length) {
    return {static_cast<char>(length >> 24), static_cast<char>(length >> 16),
            static_cast<char>(length >> 8), static_cast<char>(length)};
}

TEST(Frame, EncodesLengthKindAndBodyAsDocumented) {
    EXPECT_EQ(EncodeFrame(FrameKind::Open, "YBFind"), std::string("\0\0\0\7OYBFind", 11));
    EXPECT_EQ(EncodeFrame(FrameKind::Ack), std::string("\0\0\0\1K", 5));
    // 4 bytes of "YBNo", the NUL separator and 3 bytes of "1|2" make 8.
    EXPECT_EQ(ItemBody("YBNo", "1|2"), std::string("YBNo\0"
                                                   "1|2",
                                                   8));
}

// The body holds NUL, 0xFF, CR LF and '|'; none of them may end or split the data.
TEST(Frame, BodiesKeepEveryByteAndComeBackWhateverTheChunks) {
    std::string body("a\0b\xff\r\n|", 7);
    std::string stream = EncodeFrame(FrameKind::Poke, ItemBody("YBNo", body)) +
                         EncodeFrame(FrameKind::Request, "YBNo") + EncodeFrame(FrameKind::Ack);
    // Feeding 1 or 3 bytes at a time splits headers and bodies at every point, and the whole
    // stream in one piece checks three frames in one buffer.
    for (std::size_t chunk : {std::size_t(1), std::size_t(3), stream.size()}) {
        FrameDecoder decoder;
        std::vector<Frame> frames;
        Frame frame;
        for (std::size_t at = 0; at < stream.size(); at += chunk) {
            decoder.Feed(stream.substr(at, chunk));
            while (decoder.Next(frame) == Status::Ready) frames.push_back(frame);
        }
        ASSERT_EQ(frames.size(), 3u) << "chunk " << chunk;
        std::string item, data;
        ASSERT_TRUE(SplitItemBody(frames[0].body, item, data));
        EXPECT_EQ(item, "YBNo");
        EXPECT_EQ(data, body);
        EXPECT_EQ(frames[1].kind, FrameKind::Request);
        EXPECT_EQ(frames[2].body, "");
        // Every fed byte is used by the three frames, so nothing may stay buffered.
        EXPECT_EQ(decoder.Pending(), 0u);
    }
}

// The cap bounds the length field, which includes the kind byte, so the largest body is
// kMaxFrameLength - 1.
TEST(Frame, LargestFrameIsTakenAndAnOversizedBodyIsCutToTheCap) {
    std::string largest = EncodeFrame(FrameKind::Value, std::string(kMaxFrameLength - 1, 'x'));
    FrameDecoder decoder;
    decoder.Feed(largest);
    Frame frame;
    ASSERT_EQ(decoder.Next(frame), Status::Ready);
    EXPECT_EQ(frame.body.size(), kMaxFrameLength - 1);
    // EncodeFrame cuts an oversized body down to the same largest frame rather than writing a
    // length the decoder would refuse.
    EXPECT_EQ(EncodeFrame(FrameKind::Value, std::string(kMaxFrameLength + 10, 'x')), largest);
}

TEST(Frame, MalformedStreamsAreRefusedAsSoonAsTheyShow) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"length 0", Header(0)},
        // Refused on its header alone: the body is never waited for.
        {"length over the cap", Header(kMaxFrameLength + 1)},
        {"length far over the cap", Header(0xFFFFFFFF)},
        {"unknown kind", Header(3) + "Zab"},
        {"unknown kind before its body", Header(100) + "z"},
        {"text instead of a frame", "GET / HTTP/1.0\r\n\r\n"},
    };
    for (const Case& c : cases) {
        FrameDecoder decoder;
        decoder.Feed(c.bytes);
        Frame frame;
        EXPECT_EQ(decoder.Next(frame), Status::Malformed) << c.what;
        // Once Malformed, the decoder does not resync: even a valid Ack fed afterwards is refused.
        decoder.Feed(EncodeFrame(FrameKind::Ack));
        EXPECT_EQ(decoder.Next(frame), Status::Malformed) << c.what << ": stays broken";
    }
}

TEST(Frame, PartialFrameWaitsAndCounts) {
    std::string whole = EncodeFrame(FrameKind::Request, "YBNo");
    FrameDecoder decoder;
    // 6 bytes are the 4-byte header, the kind byte and one body byte; Pending counts them while
    // the frame waits.
    decoder.Feed(whole.substr(0, 6));
    Frame frame;
    EXPECT_EQ(decoder.Next(frame), Status::NeedMore);
    EXPECT_EQ(decoder.Pending(), 6u);
    decoder.Feed(whole.substr(6));
    EXPECT_EQ(decoder.Next(frame), Status::Ready);
    EXPECT_EQ(frame.body, "YBNo");
}

TEST(Frame, ItemBodyWithoutSeparatorIsRefused) {
    std::string item, data;
    // Without a NUL there is no separator, so the split fails instead of treating the whole text
    // as the item.
    EXPECT_FALSE(SplitItemBody("YBNo100-0001", item, data));
    ASSERT_TRUE(SplitItemBody(std::string("YBNo\0", 5), item, data));
    EXPECT_EQ(data, "");
}

}  // namespace
}  // namespace zelmora::control
