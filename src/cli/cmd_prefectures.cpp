// zelmora-cli prefectures | cities PREF | list PREF CITY: browsing the dictionary.

#include <string>
#include <vector>

#include "address/name_search.h"
#include "cli/dictionary_option.h"
#include "cli/json_output.h"
#include "dictionary/session.h"
#include "text/encoding.h"
#include "text/sjis.h"

namespace zelmora::cli {

// Takes no positional words, only options.
const Usage& PrefecturesUsage() {
    static const Usage usage = {Valued("dir", "DIR"), Valued("encoding", "ENC"),
                                Valued("output-encoding", "ENC"), Valued("format", "tsv|json")};
    return usage;
}

const Usage& CitiesUsage() {
    static const Usage usage = {Words("PREFECTURE"), Valued("dir", "DIR"),
                                Valued("encoding", "ENC"), Valued("output-encoding", "ENC"),
                                Valued("format", "tsv|json")};
    return usage;
}

const Usage& ListUsage() {
    static const Usage usage = {Words("PREFECTURE CITY"), Valued("dir", "DIR"),
                                Valued("encoding", "ENC"), Valued("output-encoding", "ENC"),
                                Valued("format", "tsv|json")};
    return usage;
}

using namespace address;

int RunPrefectures(const std::vector<std::string>& argv) {
    Args args(argv, PrefecturesUsage());
    if (!args.Positional().empty()) throw UsageError("usage: zelmora-cli prefectures [--dir DIR]");
    TextCodec codec(args, "prefectures");
    OutputFormat format = OutputFormatOption(args);
    auto session = LoadCliSession(args);
    // Prefecture numbers start at 1. The loop stops at kMaxPrefectures or at the first empty name,
    // whichever comes first.
    for (int i = 1; i <= dictionary::kMaxPrefectures; ++i) {
        std::string name = dictionary::PrefectureName(session, i);
        if (name.empty()) break;
        std::string prefecture = text::TrimBlanks(name);
        // JSON output converts to UTF-8 directly, without the codec's output encoding. TSV output
        // goes through the codec.
        if (format == OutputFormat::Json)
            PrintLine(JsonObject().Text("prefecture", text::SjisToUtf8(prefecture)).Str());
        else
            codec.PrintLine(prefecture);
    }
    // Returns 0 even when no prefecture name was printed.
    return 0;
}

int RunCities(const std::vector<std::string>& argv) {
    Args args(argv, CitiesUsage());
    if (args.Positional().size() != 1)
        throw UsageError("usage: zelmora-cli cities PREFECTURE [--dir DIR]");
    TextCodec codec(args, "cities");
    // The PREFECTURE word is given to the codec before In converts it.
    codec.FromArguments(args.Positional());
    OutputFormat format = OutputFormatOption(args);
    auto session = LoadCliSession(args);
    std::string prefecture = codec.In(args.Positional()[0]);
    int count = 0;
    // CityList is called with false to start and with true to continue. An empty city name ends
    // the listing.
    for (auto item = CityList(session, prefecture, false); !item.city.empty();
         item = CityList(session, prefecture, true)) {
        if (format == OutputFormat::Json)
            PrintLine(JsonObject()
                          .Text("prefecture", text::SjisToUtf8(prefecture))
                          .Text("city", text::SjisToUtf8(item.city))
                          .Text("city_reading", text::SjisToUtf8(item.reading))
                          .Str());
        else
            codec.PrintLine(item.city + "\t" + item.reading);
        ++count;
    }
    // Status 1 when the prefecture yields no city, for example a name the dictionary does not
    // hold.
    return count > 0 ? 0 : 1;
}

// The city listing: every entry of the city, general first, as the list page shows it.
int RunList(const std::vector<std::string>& argv) {
    Args args(argv, ListUsage());
    if (args.Positional().size() != 2)
        throw UsageError("usage: zelmora-cli list PREFECTURE CITY [--dir DIR]");
    TextCodec codec(args, "list");
    codec.FromArguments(args.Positional());
    OutputFormat format = OutputFormatOption(args);
    auto session = LoadCliSession(args);
    std::string prefecture = codec.In(args.Positional()[0]);
    std::string city = codec.In(args.Positional()[1]);
    // The join text goes between a name and its reading, and only when the reading is not empty. A
    // town with no reading prints as the bare town.
    const std::string& join = text::J("‥");
    int count = 0;
    // CityEntries follows the same start and continue pattern as CityList. The loop ends at the
    // first entry whose town is empty.
    for (auto e = CityEntries(session, prefecture, city, false); !e.town.empty();
         e = CityEntries(session, prefecture, city, true)) {
        std::string town = e.townReading.empty() ? e.town : e.town + join + e.townReading;
        // The business name is joined the same way. For an entry with an empty business name and
        // reading, the third column stays empty.
        std::string name =
            e.businessReading.empty() ? e.businessName : e.businessName + join + e.businessReading;
        // JSON keeps each name and its reading as separate fields instead of joining them.
        if (format == OutputFormat::Json)
            PrintLine(JsonObject()
                          .Text("code", text::SjisToUtf8(e.code))
                          .Text("town", text::SjisToUtf8(e.town))
                          .Text("town_reading", text::SjisToUtf8(e.townReading))
                          .Text("business_name", text::SjisToUtf8(e.businessName))
                          .Text("business_reading", text::SjisToUtf8(e.businessReading))
                          .Str());
        else
            codec.PrintLine(e.code + "\t" + town + "\t" + name);
        ++count;
    }
    // Status 1 when the city yields no entries.
    return count > 0 ? 0 : 1;
}

}  // namespace zelmora::cli
