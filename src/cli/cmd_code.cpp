// zelmora-cli code: the entries whose postal code begins with a prefix.

#include <cstdio>
#include <string>
#include <vector>

#include "cli/args.h"
#include "cli/dictionary_option.h"
#include "cli/json_output.h"
#include "cli/standard_output.h"
#include "dictionary/postal_field.h"
#include "dictionary/postal_lookup.h"
#include "dictionary/result_row.h"
#include "dictionary/session.h"

namespace zelmora::cli {

// PREFIX words are optional. Without them, prefixes are read one per line from standard input.
const Usage& CodeUsage() {
    static const Usage usage = {Words("[PREFIX...]"), Valued("dir", "DIR"),
                                Valued("encoding", "ENC"), Valued("output-encoding", "ENC"),
                                Valued("format", "tsv|json")};
    return usage;
}

using namespace dictionary;

namespace {

// "100", "100-0001", "1000001" all name the same kind of prefix.
bool ToSearchPrefix(const std::string& input, std::string& prefix) {
    std::string digits;
    for (char c : input) {
        // Hyphens, spaces and a CR, such as one left by a CRLF line read from standard input, are
        // skipped. Any other non-digit rejects the whole input.
        if (c >= '0' && c <= '9')
            digits += c;
        else if (c != '-' && c != ' ' && c != '\r')
            return false;
    }
    // Counts digits only: "100-0001" gives seven digits and is accepted, while "12" gives two and
    // is rejected.
    if (digits.size() < 3 || digits.size() > 7) return false;
    prefix = PostalSearchPrefix(NormalizePostalField({digits, 0, 0}).text);
    return true;
}

// Prints the rows of one prefix; false when the prefix is not a postal code prefix.
bool PrintRows(Session& session, const std::string& input, TextCodec& codec, OutputFormat format) {
    std::string prefix;
    if (!ToSearchPrefix(input, prefix)) {
        std::fprintf(stderr, "zelmora-cli code: '%s' is not a postal code prefix (3 to 7 digits)\n",
                     input.c_str());
        return false;
    }
    PostalEntry entry;
    int number = 0;
    std::string out;
    // The first call is made with next false and later calls with next true. The loop stops when
    // PostalLookup returns 0, and rows are numbered from 1.
    for (bool next = false; PostalLookup(session, prefix, next, entry) != 0; next = true) {
        ++number;
        out += format == OutputFormat::Json ? EntryJson(entry, number) : ResultRowOf(entry, number);
        out += '\n';
    }
    // The whole output for one prefix is built before anything is written. JSON goes out through
    // WriteOut without the codec, while TSV passes through the codec's output conversion. A valid
    // prefix with no entries writes nothing but still returns true.
    if (format == OutputFormat::Json)
        WriteOut(out);
    else
        codec.Write(codec.Out(out));
    return true;
}

}  // namespace

int RunCode(const std::vector<std::string>& argv) {
    Args args(argv, CodeUsage());
    TextCodec codec(args, "code");
    OutputFormat format = OutputFormatOption(args);
    Session session = LoadCliSession(args);
    bool ok = true;
    if (args.Positional().empty()) {
        std::string line;
        while (codec.ReadLine(line)) ok = PrintRows(session, line, codec, format) && ok;
    } else {
        codec.FromArguments(args.Positional());
        for (const auto& prefix : args.Positional())
            ok = PrintRows(session, prefix, codec, format) && ok;
    }
    // Status 1 means at least one input was not a 3-to-7-digit prefix.
    return ok ? 0 : 1;
}

}  // namespace zelmora::cli
