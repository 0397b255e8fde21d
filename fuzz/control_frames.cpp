// The socket protocol as a client's bytes reach it: the frame decoder, fed in chunks of a
// size the input chooses, and the conversation that answers each frame (pokes answered
// by a window that finds one, several or no entries). Every frame handed out must encode
// back to the bytes it came from, and every reply must decode as one whole frame.

#include <cstdlib>

#include "control/answers.h"
#include "control/conversation.h"
#include "control/frame.h"
#include "fuzz_support.h"

using namespace zelmora;
using namespace zelmora::control;

namespace {

class Window : public PostalAnswerer {
  public:
    int Search(const SjisString& code) override { return static_cast<int>(code.size() % 3); }
    SjisString Layout() const override { return layout_; }
    void ShowLayout(const SjisString& layout) override { layout_ = layout; }
    SjisString CopyText() override { return layout_; }
    void Alert() override {}

  private:
    SjisString layout_;
};

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input = fuzz::Bytes(data, size);
    if (input.empty()) return 0;
    std::size_t chunk = static_cast<unsigned char>(input[0]) % 64 + 1;
    input.remove_prefix(1);

    Window window;
    Conversation conversation([&](std::string_view poke) { return AnswerPoke(window, poke); });
    FrameDecoder decoder;
    std::size_t consumed = 0;
    for (std::size_t at = 0; at < input.size(); at += chunk) {
        decoder.Feed(input.substr(at, chunk));
        Frame frame;
        FrameDecoder::Status status;
        while ((status = decoder.Next(frame)) == FrameDecoder::Status::Ready) {
            std::string again = EncodeFrame(frame.kind, frame.body);
            Check(input.substr(consumed, again.size()) == again);
            consumed += again.size();
            std::string replies;
            if (!conversation.Handle(frame, replies)) return 0;
            FrameDecoder back;
            back.Feed(replies);
            Frame reply;
            while (back.Next(reply) == FrameDecoder::Status::Ready) {
            }
            Check(back.Pending() == 0);
        }
        if (status == FrameDecoder::Status::Malformed) return 0;
    }
    return 0;
}
