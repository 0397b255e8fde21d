// zelmora-cli split ADDRESS...: prefecture, city and remainder of written addresses.

#include <iostream>
#include <string>
#include <vector>

#include "address/address_parts.h"
#include "cli/dictionary_option.h"
#include "cli/json_output.h"
#include "text/encoding.h"

namespace zelmora::cli {

int RunSplit(const std::vector<std::string>& argv) {
    Args args(argv, {"dir", "encoding", "format"}, {});
    TextCodec codec(args);
    OutputFormat format = OutputFormatOption(args);
    auto session = LoadCliSession(args);
    settings::RuleSet rules = settings::LoadRuleSet(session.folder);
    auto split = [&](const std::string& input) {
        std::string address = codec.In(input);
        auto head = address::SplitAddressHead(session, rules, address);
        if (format == OutputFormat::Json)
            PrintLine(JsonObject()
                          .Text("address", text::SjisToUtf8(address))
                          .Text("prefecture", text::SjisToUtf8(head.prefecture))
                          .Text("city", text::SjisToUtf8(head.city))
                          .Text("remainder", text::SjisToUtf8(head.remainder))
                          .Str());
        else
            PrintLine(codec.Out(head.prefecture + "\t" + head.city + "\t" + head.remainder));
    };
    if (args.Positional().empty()) {
        for (std::string line; std::getline(std::cin, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            split(line);
        }
    } else {
        for (const auto& a : args.Positional()) split(a);
    }
    return 0;
}

}  // namespace zelmora::cli
