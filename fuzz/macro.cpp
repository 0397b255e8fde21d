// The macro tokenizer and interpreter. Every input is scanned; programs that could leave the
// process or wait (Exec, Shell, Sleep, Pause, the dialog boxes) are only scanned, never run.
// A run stops after a fixed number of steps (blocks and loop passes).

#include <algorithm>
#include <cctype>

#include "fuzz_support.h"
#include "macro/poor_pascal.h"
#include "macro/tokenizer.h"
#include "macro/values.h"
#include "platform/dialogs.h"
#include "platform/message_pump.h"
#include "text/line_file.h"

using namespace zelmora;

namespace {

constexpr long kMaxSteps = 20000;

class StepLimit : public platform::MessagePump {
  public:
    explicit StepLimit(macro::TPoorPascal& pp) : pp_(pp) {}
    void ProcessMessages() override {
        if (++steps_ > kMaxSteps) pp_.RequestStop();
    }

  private:
    macro::TPoorPascal& pp_;
    long steps_ = 0;
};

bool Runnable(std::string_view program) {
    std::string upper(program);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    for (const char* word : {"EXEC", "SHELL", "SLEEP", "PAUSE", "INPUTBOX", "MESSAGEBOX"})
        if (upper.find(word) != std::string::npos) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view program = fuzz::Bytes(data, size);
    macro::TPPAParser parser(program);
    for (int i = 0; parser.Kind() != macro::tkEnd && i < 100000; ++i) parser.NextToken();
    std::vector<std::string> lines = text::SplitLines(program, text::NulByte::IsText);
    try {
        macro::NormalizeSource(lines);
    } catch (const macro::MacroError&) {
        return 0;  // a program the scanner refuses (a NUL inside a string literal)
    }
    if (!Runnable(program)) return 0;

    macro::TPoorPascal pp;
    pp.Source = lines;
    pp.DeclareStrVar("Line", "100-0001", false);
    pp.DeclareIntVar("CopyLine", false, -1);
    platform::FakeDialogs dialogs;
    platform::ScopedDialogs dialogsScope(dialogs);
    StepLimit limit(pp);
    platform::ScopedMessagePump pump(limit);
    try {
        pp.Execute();
    } catch (const macro::MacroError&) {
    }
    return 0;
}
