#pragma once
// What each endpoint of the HTTP service answers, apart from HTTP itself: the rows of a
// lookup in JSON (the objects of `zelmora-cli --format json`), as TAB-separated rows or as
// the short text a spreadsheet cell takes. Input arrives as UTF-8 and leaves as UTF-8.

#include <stdexcept>
#include <string>

#include "address/name_search.h"
#include "dictionary/session.h"
#include "settings/rule_files.h"
#include "text/sjis_string.h"

namespace zelmora::serve {

enum class Format { Json, Text, Tsv };

struct Reply {
    int status = 200;
    Format format = Format::Json;
    std::string body;  // UTF-8
};

// Input that the caller must mend (status 400, or 404 for a single answer not found); the
// message is for the caller (UTF-8).
struct RequestError : std::runtime_error {
    RequestError(int status_, const std::string& message)
        : std::runtime_error(message), status(status_) {}
    int status;
};

// format= of a request: "" or "json", "text", "tsv"; anything else is a RequestError.
Format FormatOf(const std::string& text);

// {"status":N,"message":"..."}
Reply ErrorReply(int status, const std::string& message);

// Throws RequestError 503 when the folder holds no general dictionary.
void RequireDictionary(const dictionary::Session& session);

// /v1/code/{code}: every entry whose code begins with code (3 to 7 digits, hyphens allowed).
Reply CodeReply(dictionary::Session& session, const std::string& code, Format format);

// /v1/address?q=: the whole-address match of q; text is its one code ("" none, "*" several).
Reply AddressReply(dictionary::Session& session, const settings::RuleSet& rules,
                   const std::string& address, bool explain, Format format);

// /v1/search?town= or ?reading=: the entries whose town (or its reading) holds the text.
Reply SearchReply(dictionary::Session& session, const settings::RuleSet& rules,
                  const std::string& fragment, address::SearchMode mode, Format format);

// What the copy text takes from the user's settings besides the rows.
struct CopySettings {
    SjisString layout;  // used when the caller gives none
    bool yHiphon = false;
};

// /v1/copy/{code}?layout=: the まとめてコピー text of the single entry found for code, "*"
// for several entries; no entry is a RequestError 404. An empty layout uses the default.
Reply CopyReply(dictionary::Session& session, const settings::RuleSet& rules,
                const std::string& code, const std::string& layout, const CopySettings& copy,
                Format format);

}  // namespace zelmora::serve
