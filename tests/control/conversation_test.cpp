/*
 * Tests Conversation, which handles one decoded Frame at a time, appends its encoded replies to a
 * string and returns whether the connection goes on. Exchange wraps each call by sending one frame
 * and decoding every reply. A client must Open the topic "YBFind" first and then use the item
 * "YBNo". The Ack of a Poke carries 1, 2 or 0 for one, several or no entries. An Advise adds a
 * Value frame after each later Poke until Unadvise.
 */
#include "control/conversation.h"

#include <gtest/gtest.h>

#include <vector>

#include "fake_window.h"
#include "text/encoding.h"

namespace zelmora::control {
namespace {

using text::J;

// The frames a conversation sends back for one frame of the client.
struct Exchange {
    // Kept across Send calls, so the opened and advised state carries from one frame to the next;
    // alive holds the last Handle result.
    Conversation conversation;
    bool alive = true;
    std::vector<Frame> Send(FrameKind kind, const std::string& body = "") {
        std::string replies;
        alive = conversation.Handle(Frame{kind, body}, replies);
        FrameDecoder decoder;
        decoder.Feed(replies);
        std::vector<Frame> frames;
        Frame frame;
        while (decoder.Next(frame) == FrameDecoder::Status::Ready) frames.push_back(frame);
        return frames;
    }
};

std::string Value(const std::string& value) {
    // Builds the body of a Value or Poke for kItem, so the expected replies are written the way
    // the conversation encodes them.
    return ItemBody(kItem, value);
}

class ConversationTest : public ::testing::Test {
  protected:
    test::FakeWindow window_;
    // Pokes are answered by AnswerPoke on the fake window, so search results follow the fake's
    // dictionary.
    Exchange talk_{
        Conversation([this](std::string_view data) { return AnswerPoke(window_, data); })};
};

TEST_F(ConversationTest, OpenRequestPokeRequest) {
    auto open = talk_.Send(FrameKind::Open, "YBFind");
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].kind, FrameKind::Ack);
    // The item reads "OK" once the conversation has been opened.
    auto first = talk_.Send(FrameKind::Request, "YBNo");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].kind, FrameKind::Value);
    EXPECT_EQ(first[0].body, Value("OK"));

    auto poke = talk_.Send(FrameKind::Poke, Value("100-0001|" + J("〒 町")));
    ASSERT_EQ(poke.size(), 1u);
    EXPECT_EQ(poke[0].kind, FrameKind::Ack);
    EXPECT_EQ(poke[0].body, "1");
    EXPECT_EQ(talk_.Send(FrameKind::Request, "YBNo")[0].body, Value("[" + J("〒 町") + "]"));

    EXPECT_EQ(talk_.Send(FrameKind::Poke, Value("100-0000|x"))[0].body, "2");
    EXPECT_EQ(talk_.Send(FrameKind::Request, "YBNo")[0].body, Value("*"));
    EXPECT_EQ(talk_.Send(FrameKind::Poke, Value("999-9999|x"))[0].body, "0");
    EXPECT_EQ(talk_.Send(FrameKind::Request, "YBNo")[0].body, Value(""));
    EXPECT_TRUE(talk_.alive);
}

TEST_F(ConversationTest, AdviseSendsTheValueAfterEveryPokeUntilStopped) {
    talk_.Send(FrameKind::Open, "YBFind");
    EXPECT_EQ(talk_.Send(FrameKind::Advise, "YBNo")[0].kind, FrameKind::Ack);
    auto poke = talk_.Send(FrameKind::Poke, Value("100-0001|" + J("町")));
    ASSERT_EQ(poke.size(), 2u);
    EXPECT_EQ(poke[0].body, "1");
    EXPECT_EQ(poke[1].kind, FrameKind::Value);
    EXPECT_EQ(poke[1].body, Value("[" + J("町") + "]"));
    talk_.Send(FrameKind::Unadvise, "YBNo");
    // A poke with no "|" still gets its Ack, but after Unadvise no Value frame follows it.
    EXPECT_EQ(talk_.Send(FrameKind::Poke, Value("100-0001")).size(), 1u);
}

TEST_F(ConversationTest, WrongTopicItemOrOrderIsRefusedAndTheConnectionGoesOn) {
    struct Case {
        const char* what;
        FrameKind kind;
        std::string body;
    };
    // Topic names are matched with case, so "ybfind" is refused like any request sent before an
    // open.
    const Case beforeOpen[] = {
        {"request before open", FrameKind::Request, "YBNo"},
        {"poke before open", FrameKind::Poke, Value("100-0001")},
        {"advise before open", FrameKind::Advise, "YBNo"},
        {"unknown topic", FrameKind::Open, "ybfind"},
    };
    for (const Case& c : beforeOpen) {
        auto replies = talk_.Send(c.kind, c.body);
        ASSERT_EQ(replies.size(), 1u) << c.what;
        EXPECT_EQ(replies[0].kind, FrameKind::Nak) << c.what;
        EXPECT_TRUE(talk_.alive) << c.what;
    }
    EXPECT_TRUE(window_.searched.empty());
    talk_.Send(FrameKind::Open, "YBFind");
    // Item names also keep case: "YBNO" and an item "X" each get a Nak, and no search is run.
    for (const Case& c : {Case{"unknown item", FrameKind::Request, "YBNO"},
                          Case{"poke of an unknown item", FrameKind::Poke, ItemBody("X", "100")}}) {
        auto replies = talk_.Send(c.kind, c.body);
        EXPECT_EQ(replies[0].kind, FrameKind::Nak) << c.what;
    }
    EXPECT_TRUE(window_.searched.empty());
}

TEST_F(ConversationTest, FramesNoClientSendsEndTheConversation) {
    talk_.Send(FrameKind::Open, "YBFind");
    for (auto [kind, body] :
         {std::pair{FrameKind::Poke, std::string("YBNo100-0001")},
          std::pair{FrameKind::Value, Value("x")}, std::pair{FrameKind::Ack, std::string()},
          std::pair{FrameKind::Nak, std::string("no")}}) {
        // A null answerer is enough, since none of these frames reaches a search. A raw
        // "YBNo100-0001" body not built by ItemBody, or a Value, Ack or Nak frame coming from the
        // client, ends the conversation with no reply.
        Exchange fresh{Conversation(nullptr)};
        fresh.Send(FrameKind::Open, "YBFind");
        EXPECT_TRUE(fresh.Send(kind, body).empty());
        EXPECT_FALSE(fresh.alive) << static_cast<char>(kind);
    }
}

// An answer that does not fit in one frame is refused with a reason, never cut (a cut
// would end mid-character and read as a single entry).
TEST(ConversationLimits, AnAnswerTooLongForAFrameIsRefusedNotCut) {
    Exchange talk{Conversation([](std::string_view) {
        // The answer of 70000 bytes is meant to be longer than one frame can hold.
        return Answer{Found::Several, SjisString(70000, 'x')};
    })};
    talk.Send(FrameKind::Open, kTopic);
    talk.Send(FrameKind::Advise, kItem);
    auto frames = talk.Send(FrameKind::Poke, ItemBody(kItem, "100|x"));
    // Even with an advise in place, only the Nak comes back and no Value frame.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].kind, FrameKind::Nak);
    EXPECT_NE(frames[0].body.find("too long"), std::string::npos) << frames[0].body;
    EXPECT_TRUE(talk.alive);
    frames = talk.Send(FrameKind::Request, kItem);
    ASSERT_EQ(frames.size(), 1u);
    // The refused answer is not kept, so the item still reads empty.
    EXPECT_EQ(frames[0].body, Value(""));
}

}  // namespace
}  // namespace zelmora::control
