// zelmora-cli split ADDRESS...: prefecture, city and remainder of written addresses.

#include <string>
#include <vector>

#include "address/address_parts.h"
#include "cli/dictionary_option.h"
#include "cli/json_output.h"
#include "text/encoding.h"

namespace zelmora::cli {

// Words lets addresses be given as arguments; with none, RunSplit reads them from standard input.
const Usage& SplitUsage() {
    static const Usage usage = {Words("[ADDRESS...]"), Valued("dir", "DIR"),
                                Valued("encoding", "ENC"), Valued("output-encoding", "ENC"),
                                Valued("format", "tsv|json")};
    return usage;
}

int RunSplit(const std::vector<std::string>& argv) {
    Args args(argv, SplitUsage());
    TextCodec codec(args, "split");
    OutputFormat format = OutputFormatOption(args);
    auto session = LoadCliSession(args);
    settings::RuleSet rules = settings::LoadRuleSet(session.folder);
    // Prints one address's head: as a JSON object whose fields are converted from CP932 to UTF-8,
    // or as prefecture, city and remainder joined by tabs through the codec.
    auto split = [&](const std::string& address) {
        auto head = address::SplitAddressHead(session, rules, address);
        if (format == OutputFormat::Json)
            PrintLine(JsonObject()
                          .Text("address", text::SjisToUtf8(address))
                          .Text("prefecture", text::SjisToUtf8(head.prefecture))
                          .Text("city", text::SjisToUtf8(head.city))
                          .Text("remainder", text::SjisToUtf8(head.remainder))
                          .Str());
        else
            codec.PrintLine(head.prefecture + "\t" + head.city + "\t" + head.remainder);
    };
    // Without arguments each line of standard input is one address, until ReadLine reports the
    // end.
    if (args.Positional().empty()) {
        for (std::string line; codec.ReadLine(line);) split(line);
    } else {
        // The arguments go to the codec as a whole before In converts each one.
        codec.FromArguments(args.Positional());
        for (const auto& a : args.Positional()) split(codec.In(a));
    }
    // 0 whatever the addresses split into; only an exception makes main return 1.
    return 0;
}

}  // namespace zelmora::cli
