/*
 * Turns the service's query parameters into replies. Each endpoint function checks its input
 * first, then requires the general dictionary, then looks up rows and renders them with RowsReply
 * or its own text. Rows travel as CP932 TAB-separated lines and become UTF-8 only when the body is
 * written. Bad input is thrown as a RequestError carrying the status to send, so input checks come
 * before the 503 of a missing dictionary. Text bodies are a short answer for a cell, and Tsv
 * bodies hold one row per line.
 */
#include "serve/answers.h"

#include "address/address_json.h"
#include "address/whole_address_search.h"
#include "dictionary/postal_field.h"
#include "dictionary/postal_lookup.h"
#include "dictionary/result_row.h"
#include "dictionary/row_json.h"
#include "settings/copy_text.h"
#include "text/encoding.h"
#include "text/fields.h"
#include "text/sjis.h"

namespace zelmora::serve {

using dictionary::JsonArray;
using dictionary::JsonObject;
using text::J;
using text::SjisToUtf8;

// Longest query text taken (UTF-8 bytes): longer than any address, short enough that a
// request cannot keep a worker busy for long.
constexpr size_t kMaxTextBytes = 512;

Format FormatOf(const std::string& text) {
    // A missing format parameter arrives as "", so JSON is the default; the match is exact, so
    // "JSON" is refused.
    if (text.empty() || text == "json") return Format::Json;
    if (text == "text") return Format::Text;
    if (text == "tsv") return Format::Tsv;
    throw RequestError(400, "format takes json, text or tsv, not '" + text + "'");
}

Reply ErrorReply(int status, const std::string& message) {
    // The status is repeated in the body, so a client that reads only the JSON still sees it.
    return {status, Format::Json,
            JsonObject().Number("status", status).Text("message", message).Str()};
}

void RequireDictionary(const dictionary::Session& session) {
    // Only the general dictionary is required here; the business one is optional.
    if (!session.generalPresent)
        throw RequestError(503, "no general dictionary (Address.DAT) in " + session.folder +
                                    ": build one with zelmora-cli build KEN_ALL.CSV or update");
}

namespace {

// UTF-8 query text as CP932; empty, overlong, invalid or unmappable text is a RequestError.
SjisString QueryText(const std::string& name, const std::string& utf8) {
    if (utf8.empty()) throw RequestError(400, name + " is empty");
    // The length is checked on the UTF-8 bytes before any conversion, so overlong text is refused
    // without being converted.
    if (utf8.size() > kMaxTextBytes)
        throw RequestError(400,
                           name + " is longer than " + std::to_string(kMaxTextBytes) + " bytes");
    SjisString sjis;
    try {
        // In Refuse mode a character with no Shift_JIS form throws EncodingError, which is
        // reported as a 400.
        sjis = text::Utf8ToSjis(utf8, text::Unmappable::Refuse);
    } catch (const text::EncodingError&) {
        throw RequestError(400, name + " is not UTF-8 text that Shift_JIS can hold");
    }
    // Checked on the converted bytes: Shift_JIS second bytes are never below 0x40, so only
    // single-byte control characters and DEL match.
    for (unsigned char c : sjis)
        if (c < 0x20 || c == 0x7F) throw RequestError(400, name + " holds a control character");
    return sjis;
}

// "100", "100-0001", "1000001": the prefix the postal-code page searches for.
std::string SearchPrefix(const std::string& code) {
    std::string digits;
    // Digits are kept and hyphens and blanks are dropped. Any other character leaves an 'x' that
    // later digits cannot remove, so the check below refuses the input; for example, "12a34"
    // becomes "x34".
    for (char c : code) {
        if (c >= '0' && c <= '9')
            digits += c;
        else if (c != '-' && c != ' ')
            digits = "x";
        // Stops once eight digits are seen, which is enough to refuse the input without reading
        // the rest.
        if (digits.size() > 7) break;
    }
    // For example, "100-0001" gives "1000001" and passes, while "10" has two digits and is
    // refused.
    if (digits.size() < 3 || digits.size() > 7 || digits.find('x') != std::string::npos)
        throw RequestError(
            400, "'" + code.substr(0, 40) + "' is not a postal code prefix (3 to 7 digits)");
    return dictionary::PostalSearchPrefix(dictionary::NormalizePostalField({digits, 0, 0}).text);
}

// A row as one line of a cell: code, a blank, the address, and the business name.
std::string TextLine(std::string_view sjisRow) {
    auto f = text::SplitFields(sjisRow, "\t");
    // Missing fields read as empty, so a short row gives a line with gaps instead of an error.
    auto field = [&](size_t i) { return i < f.size() ? text::TrimBlanks(f[i]) : SjisString(); };
    SjisString line = field(1) + " " + field(2) + field(3) + field(4);
    // The last field gets its leading blank only when it is present.
    if (!field(5).empty()) line += " " + field(5);
    return SjisToUtf8(line);
}

// rows (ResultRow lines, CP932) in the asked format; json: one object holding count and rows.
Reply RowsReply(const std::vector<SjisString>& rows, Format format) {
    Reply reply{200, format, {}};
    if (format == Format::Json) {
        std::vector<std::string> objects;
        // Each row becomes the same JSON object the command line prints; with no rows the body is
        // count 0 and an empty array.
        for (const auto& row : rows) objects.push_back(dictionary::ResultRowJson(row));
        reply.body = JsonObject()
                         .Number("count", static_cast<long long>(rows.size()))
                         .Raw("rows", JsonArray(objects))
                         .Str();
        return reply;
    }
    // Text and Tsv end every row with a newline; no rows give an empty body with status 200.
    for (const auto& row : rows)
        reply.body += (format == Format::Tsv ? SjisToUtf8(row) : TextLine(row)) + "\n";
    return reply;
}

}  // namespace

Reply CodeReply(dictionary::Session& session, const std::string& code, Format format) {
    // The code is checked before the dictionary, so bad input is a 400 even when no dictionary
    // exists.
    std::string prefix = SearchPrefix(code);
    RequireDictionary(session);
    std::vector<SjisString> rows;
    dictionary::PostalEntry entry;
    int number = 0;
    // The first lookup starts the search (next false) and later ones continue it; a zero return
    // ends it. Rows are numbered from 1, and no match gives an empty list with status 200, not a
    // 404.
    for (bool next = false; dictionary::PostalLookup(session, prefix, next, entry) != 0;
         next = true)
        rows.push_back(dictionary::ResultRowOf(entry, ++number));
    return RowsReply(rows, format);
}

Reply AddressReply(dictionary::Session& session, const settings::RuleSet& rules,
                   const std::string& address, bool explain, Format format) {
    SjisString input = QueryText("q", address);
    RequireDictionary(session);
    // The business dictionary joins the search only when its file is present.
    auto selection = session.businessPresent ? address::DictionarySelection::Both
                                             : address::DictionarySelection::General;
    std::vector<address::ExplainedRow> explained =
        address::FindWholeAddress(session, rules, input, selection);
    std::vector<SjisString> rows;
    for (const auto& r : explained) rows.push_back(r.row);
    // The rows were already copied out, so clearing drops only the explanations from what is
    // reported.
    if (!explain) explained.clear();
    Reply reply{200, format, {}};
    if (format == Format::Json) {
        reply.body = address::WholeAddressJson(input, rows, explain ? &explained : nullptr);
        return reply;
    }
    if (format == Format::Tsv) {
        reply = RowsReply(rows, Format::Tsv);
        // After the rows comes one line per explained row: "#", TAB, the trimmed field 2 of the
        // row, TAB, the reason. There are none when explain was not asked, since explained was
        // cleared.
        for (const auto& r : explained)
            reply.body += "#\t" + SjisToUtf8(text::TrimBlanks(text::GetField(r.row, "\t", 2))) +
                          "\t" + r.why + "\n";
        return reply;
    }
    std::string code;
    // The Text answer is the one distinct non-empty code among the rows: "" when there is none,
    // and "*" as soon as a second code differs. For example, codes A, A, B give "A" and then "*".
    for (const auto& row : rows) {
        std::string c = text::TrimBlanks(text::GetField(row, "\t", 2));
        if (c.empty() || c == code) continue;
        code = code.empty() ? c : "*";
        if (code == "*") break;
    }
    reply.body = code;
    return reply;
}

Reply SearchReply(dictionary::Session& session, const settings::RuleSet& rules,
                  const std::string& fragment, address::SearchMode mode, Format format) {
    SjisString town =
        QueryText(mode == address::SearchMode::Reading ? "reading" : "town", fragment);
    RequireDictionary(session);
    // Only the town fragment is given; the other criteria are empty, and both dictionaries are
    // searched.
    return RowsReply(address::NameSearch(session, rules, "", "", town, "", mode,
                                         address::DictionarySelection::Both),
                     format);
}

namespace {

// Every token of a layout must be one the copy knows: a typo would silently drop a field.
void CheckLayout(const SjisString& layout) {
    static const char* const known[] = {"〒", "県", "市", "(市)", "町", "(町)", "事", "(事)"};
    for (const auto& token : text::SplitFields(layout, " ")) {
        // Empty tokens from doubled blanks are skipped, and <TAB> is accepted as it stands.
        if (token.empty() || token == "<TAB>") continue;
        bool ok = false;
        // The known tokens are compared after J, in the layout's CP932 form.
        for (const char* k : known) ok = ok || token == J(k);
        if (!ok)
            throw RequestError(400, "layout: unknown token '" + SjisToUtf8(token) +
                                        "'; use 〒 県 市 (市) 町 (町) 事 (事) <TAB>, separated by "
                                        "single blanks");
    }
}

}  // namespace

Reply CopyReply(dictionary::Session& session, const settings::RuleSet& rules,
                const std::string& code, const std::string& layout, const CopySettings& copy,
                Format format) {
    std::string prefix = SearchPrefix(code);
    // The default layout from the settings skips QueryText but still goes through CheckLayout.
    SjisString chosen = layout.empty() ? copy.layout : QueryText("layout", layout);
    CheckLayout(chosen);
    RequireDictionary(session);
    dictionary::PostalEntry entry;
    int count = 0;
    SjisString copyText;
    for (bool next = false; dictionary::PostalLookup(session, prefix, next, entry) != 0;
         next = true) {
        // Only the first entry is turned into copy text; the loop stops at the second, which is
        // enough to answer "*".
        if (++count == 1)
            copyText = settings::LayoutCopyText(settings::CopyRowOfPostalEntry(entry), chosen,
                                                copy.yHiphon, rules.omitList);
        if (count > 1) break;
    }
    if (count == 0) throw RequestError(404, "no entry for the postal code " + code);
    // One entry gives its copy text and several give "*"; a Text or Tsv body is this answer alone.
    std::string answer = count == 1 ? SjisToUtf8(copyText) : "*";
    Reply reply{200, format, answer};
    if (format == Format::Json)
        reply.body =
            JsonObject().Text("found", count == 1 ? "one" : "several").Text("text", answer).Str();
    return reply;
}

}  // namespace zelmora::serve
