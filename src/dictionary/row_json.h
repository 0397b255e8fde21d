#pragma once
// Result rows as JSON, UTF-8, with named fields, so that a reader need not know the column
// order of the TAB-separated rows. Written by the command-line tool's `--format json` and by
// the HTTP service alike, so both give the same objects.

#include <string>
#include <string_view>
#include <vector>

#include "dictionary/postal_lookup.h"

namespace zelmora::dictionary {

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
std::string EntryJson(const PostalEntry& entry, int number);

}  // namespace zelmora::dictionary
