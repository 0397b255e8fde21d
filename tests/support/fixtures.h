#pragma once
// Small dictionaries in the published CSV layout, written by the tests themselves.

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace zelmora::test {

// UTF-8 of the test source to CP932.
std::string Sjis(const std::string& utf8);
// UTF-8 of the test source in an encoding named as iconv names it ("UTF-16LE", "CP932"),
// converted by iconv itself, so that fixtures do not come from the code under test.
std::string Iconv(const std::string& utf8, const char* to);
// A list as users hand it in: the mark, then every line in the encoding with lineEnd after it.
std::string TextFile(const std::vector<std::string>& utf8Lines, const char* iconvName,
                     const std::string& mark, const std::string& lineEnd);
// One form a list comes in: encoding, mark and line end.
struct TextForm {
    const char* name;
    const char* iconvName;
    std::string mark;
    const char* lineEnd;
    // The text in this form: the mark, then the lines with their ends.
    std::string Bytes(const std::vector<std::string>& lines) const {
        return TextFile(lines, iconvName, mark, lineEnd);
    }
    // "utf-8 with mark CRLF", for a failing case's message.
    std::string Where() const {
        return std::string(name) + (std::string(lineEnd) == "\n" ? " LF" : " CRLF");
    }
};
// Every form users hand lists in: UTF-8 with and without a mark, CP932, UTF-16 LE and BE with
// a mark, each with LF and with CR LF.
std::vector<TextForm> EveryTextForm();

// One KEN_ALL.CSV line (CP932, no line end) from UTF-8 values.
std::string KenAllLine(const std::string& code7, const std::string& prefecture,
                       const std::string& city, const std::string& town,
                       const std::string& cityReading = "", const std::string& townReading = "");
// One JIGYOSYO.CSV line (CP932, no line end) from UTF-8 values.
std::string JigyosyoLine(const std::string& code7, const std::string& prefecture,
                         const std::string& city, const std::string& town, const std::string& block,
                         const std::string& name, const std::string& reading = "");

// Joins lines with CR LF, as the published files end their lines.
std::string CsvFile(const std::vector<std::string>& lines);

// A zip file holding one entry (time 2023-11-14, fixed so that builds are comparable), as the
// published zip files hold their CSV.
void WriteZip(const std::string& zipPath, const std::string& entry, const std::string& content);

// Builds the general (and, when lines are given, the business) dictionary into dir.
void BuildFixtureDictionaries(const TempDir& dir, const std::vector<std::string>& kenAll,
                              const std::vector<std::string>& jigyosyo = {});

}  // namespace zelmora::test
