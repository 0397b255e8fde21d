#include "support/fixtures.h"

#include <gtest/gtest.h>
#include <zip.h>

#include "dictionary/builder.h"
#include "platform/progress.h"
#include "text/encoding.h"

namespace zelmora::test {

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

namespace {
std::string Q(const std::string& utf8) {
    return "\"" + Sjis(utf8) + "\"";
}
}  // namespace

std::string KenAllLine(const std::string& code7, const std::string& prefecture,
                       const std::string& city, const std::string& town,
                       const std::string& cityReading, const std::string& townReading) {
    return "13101," + Q(code7.substr(0, 3) + "  ") + "," + Q(code7) + "," + Q("ﾃｽﾄ") + "," +
           Q(cityReading) + "," + Q(townReading) + "," + Q(prefecture) + "," + Q(city) + "," +
           Q(town) + ",0,0,0,0,0,0";
}

std::string JigyosyoLine(const std::string& code7, const std::string& prefecture,
                         const std::string& city, const std::string& town, const std::string& block,
                         const std::string& name, const std::string& reading) {
    return "13101," + Q(reading) + "," + Q(name) + "," + Q(prefecture) + "," + Q(city) + "," +
           Q(town) + "," + Q(block) + "," + Q(code7) + "," + Q(code7.substr(0, 3) + "  ") + "," +
           Q("テスト") + ",0,0,0";
}

std::string CsvFile(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += line + "\r\n";
    return out;
}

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
