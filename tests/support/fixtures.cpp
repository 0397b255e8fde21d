/*
 * Builds test inputs: a one-entry ZIP archive, and text converted with iconv into a chosen
 * encoding with a leading mark and a line end. It also lists the ten encoding and line-end forms
 * that text tests iterate over. It writes CSV lines in the column layouts of the two postal code
 * files, and dictionaries built from such lines in a temporary folder. Quoted CSV fields go
 * through text::Utf8ToSjis.
 */
#include "support/fixtures.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <zip.h>

#include <stdexcept>

#include "dictionary/builder.h"
#include "platform/progress.h"
#include "text/encoding.h"

namespace zelmora::test {

// Creates or truncates the archive and adds one entry; the buffer source does not own content,
// whose data is read at zip_close, before the caller's string can go away. The modification time
// is a fixed value rather than the clock, so each run writes the same entry.
void WriteZip(const std::string& zipPath, const std::string& entry, const std::string& content) {
    int error = 0;
    zip_t* z = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    zip_source_t* src = zip_source_buffer(z, content.data(), content.size(), 0);
    zip_int64_t index = zip_file_add(z, entry.c_str(), src, ZIP_FL_OVERWRITE);
    ASSERT_GE(index, 0);
    zip_file_set_mtime(z, static_cast<zip_uint64_t>(index), 1700000000, 0);
    ASSERT_EQ(zip_close(z), 0);
}

std::string Sjis(const std::string& utf8) {
    return text::Utf8ToSjis(utf8);
}

std::string Iconv(const std::string& utf8, const char* to) {
    iconv_t cd = iconv_open(to, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(to);
    // Four output bytes per input byte plus four exceeds what the encodings EveryTextForm names
    // need, so a single iconv call converts the whole text.
    std::string out(utf8.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size(), outLeft = out.size();
    char* dst = out.data();
    size_t rc = iconv(cd, &in, &inLeft, &dst, &outLeft);
    iconv_close(cd);
    // A failure, such as a character the target lacks, throws with the target name.
    if (rc == static_cast<size_t>(-1)) throw std::runtime_error("no " + std::string(to) + " form");
    // Trims the unused tail of the buffer.
    out.resize(out.size() - outLeft);
    return out;
}

// Every line, the last included, gets lineEnd before conversion, and mark is prepended
// unconverted, so ({"a","b"}, "\r\n") gives the mark, then a, CR LF, b, CR LF in the target
// encoding.
std::string TextFile(const std::vector<std::string>& utf8Lines, const char* iconvName,
                     const std::string& mark, const std::string& lineEnd) {
    std::string text;
    for (const auto& l : utf8Lines) text += l + lineEnd;
    return mark + Iconv(text, iconvName);
}

// Five encodings for each of the two line ends, ten forms in all, the LF ones first; mark bytes
// are given raw because TextFile does not convert them.
std::vector<TextForm> EveryTextForm() {
    std::vector<TextForm> forms;
    for (const char* end : {"\n", "\r\n"}) {
        forms.push_back({"utf-8", "UTF-8", "", end});
        forms.push_back({"utf-8 with mark", "UTF-8", "\xEF\xBB\xBF", end});
        forms.push_back({"cp932", "CP932", "", end});
        forms.push_back({"utf-16le", "UTF-16LE", "\xFF\xFE", end});
        forms.push_back({"utf-16be", "UTF-16BE", "\xFE\xFF", end});
    }
    return forms;
}

namespace {
std::string Q(const std::string& utf8) {
    return "\"" + Sjis(utf8) + "\"";
}
}  // namespace

std::string KenAllLine(const std::string& code7, const std::string& prefecture,
                       const std::string& city, const std::string& town,
                       const std::string& cityReading, const std::string& townReading) {
    // The fixed code 13101 comes first; the second field is code7's first three digits plus two
    // spaces, so 1000001 gives "100  "; text fields are quoted and converted, trailing numeric
    // flags are not.
    return "13101," + Q(code7.substr(0, 3) + "  ") + "," + Q(code7) + "," + Q("ﾃｽﾄ") + "," +
           Q(cityReading) + "," + Q(townReading) + "," + Q(prefecture) + "," + Q(city) + "," +
           Q(town) + ",0,0,0,0,0,0";
}

std::string JigyosyoLine(const std::string& code7, const std::string& prefecture,
                         const std::string& city, const std::string& town, const std::string& block,
                         const std::string& name, const std::string& reading) {
    // Same conventions in the business file's column order: reading and name lead, and code7 and
    // its three-digit prefix come after the block.
    return "13101," + Q(reading) + "," + Q(name) + "," + Q(prefecture) + "," + Q(city) + "," +
           Q(town) + "," + Q(block) + "," + Q(code7) + "," + Q(code7.substr(0, 3) + "  ") + "," +
           Q("テスト") + ",0,0,0";
}

// CR LF after every line; no lines give an empty text.
std::string CsvFile(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += line + "\r\n";
    return out;
}

// Always builds the general dictionary from KEN_ALL.CSV in dir; the business dictionary is built
// only when business lines are given, after the general one.
void BuildFixtureDictionaries(const TempDir& dir, const std::vector<std::string>& kenAll,
                              const std::vector<std::string>& jigyosyo) {
    platform::SilentProgress progress;
    dir.Write("KEN_ALL.CSV", CsvFile(kenAll));
    dictionary::BuildGeneralDictionary(dir.File("KEN_ALL.CSV"), dir.Path(), progress);
    if (jigyosyo.empty()) return;
    dir.Write("JIGYOSYO.CSV", CsvFile(jigyosyo));
    dictionary::BuildBusinessDictionary(dir.File("JIGYOSYO.CSV"), dir.Path(), progress);
}

}  // namespace zelmora::test
