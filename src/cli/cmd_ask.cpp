// zelmora-cli ask CODE: asks the running window for the address of CODE, through its
// socket or its registry command channel, as another program would.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/args.h"
#include "control/client.h"
#include "control/socket_server.h"
#include "platform/single_instance.h"
#include "settings/copy_layout.h"
#include "text/encoding.h"

namespace zelmora::cli {

// Built once, on the first call, as a function-local static, so the returned reference stays valid
// for the rest of the run. It takes exactly one word, CODE, and six valued options.
const Usage& AskUsage() {
    static const Usage usage = {Words("CODE"),
                                Valued("layout", "TOKENS"),
                                Valued("channel", "socket|registry"),
                                Valued("timeout", "SECONDS"),
                                Valued("socket", "PATH"),
                                Valued("encoding", "ENC"),
                                Valued("output-encoding", "ENC")};
    return usage;
}

namespace {

constexpr const char* kUsage =
    "usage: zelmora-cli ask CODE [--layout TOKENS] [--channel socket|registry] "
    "[--timeout SECONDS] [--socket PATH] [--encoding E] [--output-encoding E]";

// Exit statuses: what the window found, or why there is no answer.
enum Exit { kOne = 0, kNone = 1, kSeveral = 2, kNoAnswer = 3, kBadArguments = 4 };

// Reads --timeout as seconds and defaults to "5" when it is absent.
std::chrono::milliseconds TimeoutOption(const Args& args) {
    std::string text = args.Value("timeout", "5");
    char* end = nullptr;
    double seconds = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot parse, so "5s" leaves end on 's' and is
    // refused, as are empty text, zero, negatives and values over 3600. NaN is refused too,
    // because both comparisons with it are false.
    if (text.empty() || *end != '\0' || !(seconds > 0 && seconds <= 3600))
        throw UsageError("--timeout takes seconds between 0 and 3600, not '" + text + "'");
    // Truncates toward zero: "2.5" gives 2500 ms and "1.2345" gives 1234 ms.
    return std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
}

// The user's own まとめてコピー layout; the whole address when none is stored.
std::string DefaultLayout() {
    std::string layout = settings::BuildCopyLayout(settings::ReadCopyItems());
    // A stored layout that is empty or made only of spaces counts as none and is replaced by the
    // fixed whole-address layout.
    return layout.find_first_not_of(' ') == std::string::npos ? text::J("〒 県 市 町") : layout;
}

int Ask(const std::vector<std::string>& argv) {
    Args args(argv, AskUsage());
    // Anything other than one positional word stops with the short usage text and exit status 4.
    if (args.Positional().size() != 1) throw UsageError(kUsage);
    std::string channel = args.Value("channel", "socket");
    if (channel != "socket" && channel != "registry")
        throw UsageError("--channel is socket or registry, not '" + channel + "'");
    auto timeout = TimeoutOption(args);
    TextCodec codec(args, "ask");
    codec.FromArguments({args.Positional()[0], args.Value("layout")});
    std::string code = codec.In(args.Positional()[0]);
    // Only a layout given on the command line goes through the codec. A stored layout is used as
    // DefaultLayout returns it.
    std::string layout = args.Has("layout") ? codec.In(args.Value("layout")) : DefaultLayout();

    control::AskResult result;
    if (channel == "registry") {
        result = control::AskByRegistry(settings::TReg(), code, layout, timeout);
    } else {
        std::string path = args.Value("socket");
        // An absent or empty --socket falls back to a path built from the runtime folder.
        if (path.empty()) path = control::SocketPath("zelmora", platform::RuntimeFolder());
        result = control::AskBySocket(path, code, layout, timeout);
    }
    // Any status other than Answered prints the error text on standard error, prints nothing on
    // standard output and returns 3.
    if (result.status != control::AskResult::Status::Answered) {
        std::fprintf(stderr, "zelmora-cli ask: no answer from the window (%s)\n",
                     result.error.c_str());
        return kNoAnswer;
    }
    // The answer is printed before the exit status is chosen, so the text appears even when
    // nothing was found.
    codec.PrintLine(result.text);
    switch (result.found) {
        case control::Found::One:
            return kOne;
        case control::Found::Several:
            return kSeveral;
        case control::Found::None:
            break;
    }
    // Found::None, and any value not listed in the switch, ends here with status 1.
    return kNone;
}

}  // namespace

// Only UsageError becomes status 4 here. Other exceptions leave RunAsk to its caller.
int RunAsk(const std::vector<std::string>& argv) {
    try {
        return Ask(argv);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "zelmora-cli ask: %s\n", e.what());
        return kBadArguments;
    }
}

}  // namespace zelmora::cli
