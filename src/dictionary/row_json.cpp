/*
 * Produces JSON text for search hits, either from a TAB-separated CP932 result row or from a
 * PostalEntry, with one shared object layout. JsonString escapes text byte by byte. JsonObject
 * appends comma-separated name/value pairs to a body that only Str wraps in braces. HitJson fixes
 * the kind, the number and eight named fields, converting each field from Shift JIS to UTF-8, so
 * both entry points give the same names in the same order.
 */
#include "dictionary/row_json.h"

#include <cstdio>
#include <cstdlib>

#include "text/encoding.h"
#include "text/fields.h"
#include "text/sjis.h"

namespace zelmora::dictionary {

std::string JsonString(std::string_view utf8) {
    std::string out = "\"";
    for (char c : utf8) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x",
                                  static_cast<unsigned char>(c));
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

void JsonObject::Name(std::string_view name) {
    // A non-empty body means a field was already written, so every field except the first gets a
    // leading comma.
    if (!body_.empty()) body_ += ',';
    body_ += JsonString(name) + ":";
}

JsonObject& JsonObject::Text(std::string_view name, std::string_view utf8) {
    Name(name);
    body_ += JsonString(utf8);
    return *this;
}

JsonObject& JsonObject::Number(std::string_view name, long long value) {
    Name(name);
    body_ += std::to_string(value);
    return *this;
}

JsonObject& JsonObject::Raw(std::string_view name, std::string_view json) {
    Name(name);
    // The text is appended as it is, so the caller must pass valid JSON.
    body_ += json;
    return *this;
}

std::string JsonArray(const std::vector<std::string>& values) {
    std::string out = "[";
    // out.size() > 1 tells whether anything follows the opening bracket yet. The values are
    // inserted unchanged, so each one must already be JSON.
    for (const auto& v : values) out += (out.size() > 1 ? "," : "") + v;
    return out + "]";
}

namespace {

// fields: code, prefecture, city, town, business name and the three readings (CP932).
std::string HitJson(bool business, long long number, const std::vector<std::string>& fields) {
    static const char* const names[] = {"code",         "prefecture",      "city",
                                        "town",         "business_name",   "city_reading",
                                        "town_reading", "business_reading"};
    JsonObject o;
    o.Text("kind", business ? "business" : "general").Number("number", number);
    // A row with fewer than eight fields gets empty strings for the missing names, and fields
    // beyond the eighth are ignored.
    for (size_t i = 0; i < 8; ++i)
        o.Text(names[i], text::SjisToUtf8(i < fields.size() ? fields[i] : ""));
    return o.Str();
}

}  // namespace

std::string ResultRowJson(std::string_view sjisRow) {
    std::vector<std::string_view> parts = text::SplitFields(sjisRow, "\t");
    // The first field is the kind digit followed by the number; for example, "1000042" gives a
    // business hit with number 42. A missing or one-character first field gives number 0.
    std::string number = parts.empty() ? "" : std::string(parts[0]);
    std::vector<std::string> fields(parts.size() > 1 ? parts.begin() + 1 : parts.end(),
                                    parts.end());
    return HitJson(!number.empty() && number[0] == '1',
                   number.size() > 1 ? std::strtoll(number.c_str() + 1, nullptr, 10) : 0, fields);
}

std::string EntryJson(const PostalEntry& e, int number) {
    using text::TrimBlanks;
    // Kind 2 is business here. Fields that do not belong to the entry's kind are sent as empty
    // strings, in the same columns a result row leaves empty, so EntryJson and ResultRowJson
    // agree.
    bool business = e.kind == 2;
    return HitJson(
        business, number,
        {TrimBlanks(e.code), TrimBlanks(e.prefecture), TrimBlanks(e.city),
         TrimBlanks(business ? e.townBlock : e.town), business ? TrimBlanks(e.businessName) : "",
         business ? "" : TrimBlanks(e.cityReading), business ? "" : TrimBlanks(e.townReading),
         business ? TrimBlanks(e.businessReading) : ""});
}

}  // namespace zelmora::dictionary
