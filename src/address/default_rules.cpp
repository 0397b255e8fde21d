/*
 * Holds the starting lines of the five rule files and writes each file that does not exist yet
 * into a folder; DefaultRuleFiles builds the table once, and InstallDefaultRuleFiles turns each
 * entry into CR LF text.
 */
#include "address/default_rules.h"

#include <sys/stat.h>

#include "dictionary/session.h"
#include "settings/atomic_file.h"
#include "text/encoding.h"

namespace zelmora::address {

namespace files = dictionary::files;
using text::J;

namespace {

std::vector<std::string> Lines(std::initializer_list<const char*> utf8) {
    std::vector<std::string> lines;
    // Each literal goes through J in list order, so the file keeps the line order written here.
    for (const char* line : utf8) lines.push_back(J(line));
    return lines;
}

}  // namespace

// Why each rule is there: docs/default-rules.md.
const std::vector<DefaultRuleFile>& DefaultRuleFiles() {
    static const std::vector<DefaultRuleFile> defaults = {
        {files::kCityRules, Lines({"ヶ\tケ", "ヵ\tカ", "之\tノ"})},
        {files::kTownRules, Lines({"が\tケ", "之\tノ"})},
        {files::kBlockWords, Lines({"丁目", "番地", "番", "号"})},
        {files::kRepeatNotations, Lines({"、\t、\t$#9\t9\t9", "、\t、\t$#9\t9\t9#丁目",
                                         "、\t、\t$#9\t9\t9#番地", "・\t、\t9#の#$#9\t9\t9"})},
        {files::kOmitList,
         Lines({"以下に掲載がない場合", "ｲｶﾆｹｲｻｲｶﾞﾅｲﾊﾞｱｲ", "*の次に番地がくる場合",
                "*ﾉﾂｷﾞﾆﾊﾞﾝﾁｶﾞｸﾙﾊﾞｱｲ", "（掲載なし）", "(ｹｲｻｲﾅｼ)"})},
    };
    return defaults;
}

std::vector<std::string> InstallDefaultRuleFiles(const std::string& folder) {
    std::vector<std::string> written;
    for (const auto& file : DefaultRuleFiles()) {
        std::string path = folder + "/" + file.name;
        struct stat st {};
        // Any existing entry at the path, an empty file or a symbolic link included, keeps that
        // file from being written.
        if (lstat(path.c_str(), &st) == 0) continue;
        std::string bytes;
        // Every line, the last one included, ends in CR LF.
        for (const auto& line : file.lines) bytes += line + "\r\n";
        // A throw here ends the loop: files written before it stay on disk, and the list of their
        // names is not returned.
        settings::ReplaceFile(path, bytes);
        written.push_back(file.name);
    }
    return written;
}

}  // namespace zelmora::address
