#pragma once
// Output for scripts: `--format json` prints one JSON object per line, UTF-8, with named
// fields, so that a reader need not know the column order of the TAB-separated rows.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/args.h"
#include "dictionary/postal_lookup.h"

namespace zelmora::cli {

// --format tsv (the default) or json; anything else is a UsageError.
enum class OutputFormat { Tsv, Json };
OutputFormat OutputFormatOption(const Args& args);

// A JSON string literal of UTF-8 text: quotes, backslashes and control characters escaped.
std::string JsonString(std::string_view utf8);

// One object, written field by field in the order added.
class JsonObject {
  public:
    JsonObject& Text(std::string_view name, std::string_view utf8);
    JsonObject& Number(std::string_view name, long long value);
    // value is JSON already (an array or an object).
    JsonObject& Raw(std::string_view name, std::string_view json);
    std::string Str() const { return "{" + body_ + "}"; }

  private:
    void Name(std::string_view name);
    std::string body_;
};

// [a,b,...] of JSON values.
std::string JsonArray(const std::vector<std::string>& values);

// A search hit as an object: kind ("general" or "business"), number,
// code, prefecture, city, town (town and block for a business), business_name, and the
// readings city_reading, town_reading, business_reading.
std::string ResultRowJson(std::string_view sjisRow);
// The same from the entry itself (fields may hold any character, a TAB too).
std::string EntryJson(const dictionary::PostalEntry& entry, int number);

}  // namespace zelmora::cli
