/*
 * Loads, saves and installs the text rule files: rewrite rules, block words, repeat notations and
 * the omit list. LoadRuleSet reads the five files of a folder, each through LoadLines, into one
 * RuleSet. Town rules and block words are converted by FullToHalf, and each repeat notation is
 * turned into a token list. ReadRuleFileLines and WriteRuleFileLines work on files named through
 * SettingsFilePath, writing CR LF lines through ReplaceFile. InstallDefaultRuleFiles writes the
 * DefaultRuleFiles content only where no entry of that name exists.
 */
#include "settings/rule_files.h"

#include <sys/stat.h>

#include <string_view>

#include "settings/atomic_file.h"
#include "settings/cfg_files.h"
#include "settings/settings_error.h"
#include "settings/settings_file_read.h"
#include "text/encoding.h"
#include "text/fields.h"
#include "text/line_file.h"
#include "text/widths.h"

namespace zelmora::settings {

using text::FullToHalf;
using text::GetField;
using text::SplitFields;

namespace {

// The file's lines, ending at a NUL byte; a missing, unreadable or refused file gives none.
std::vector<std::string> LoadLines(const std::string& path) {
    std::string content;
    if (ReadSettingsFile(path, content) != SettingsRead::Read) return {};
    return text::SplitLines(content, text::NulByte::EndsText);
}

std::vector<RewriteRule> LoadRules(const std::string& path, bool normalise) {
    std::vector<RewriteRule> rules;
    for (const auto& line : LoadLines(path)) {
        // Fields are counted from 1: field 1 is the text before and field 2 the text after.
        RewriteRule rule{GetField(line, "\t", 1), GetField(line, "\t", 2)};
        // Only town rules pass true, so both their sides are converted by FullToHalf. City rules
        // are kept as written.
        if (normalise) {
            rule.before = FullToHalf(rule.before);
            rule.after = FullToHalf(rule.after);
        }
        rules.push_back(std::move(rule));
    }
    return rules;
}

std::vector<std::vector<SjisString>> LoadRepeatNotations(const std::string& path) {
    const SjisString tab = "\t";
    std::vector<std::vector<SjisString>> notations;
    for (const auto& line : LoadLines(path)) {
        std::vector<SjisString> entry;
        entry.push_back(GetField(line, tab, 1));
        // TAB tokens mark the field boundaries. For example, "a\tb\tx#y\tz\tw" gives
        // {"a","\t","b","\t","x","y","\t","z","\t","w"}.
        entry.push_back(tab);
        entry.push_back(GetField(line, tab, 2));
        entry.push_back(tab);
        for (size_t field = 3; field <= 5; ++field) {
            // The field must outlive the views that SplitFields returns into it.
            SjisString items = GetField(line, tab, field);
            for (auto item : SplitFields(items, "#")) entry.emplace_back(item);
            // No TAB follows the fifth field's items.
            if (field < 5) entry.push_back(tab);
        }
        notations.push_back(std::move(entry));
    }
    return notations;
}

std::vector<std::string> Lines(std::initializer_list<const char*> utf8) {
    std::vector<std::string> lines;
    for (const char* line : utf8) lines.push_back(text::J(line));
    return lines;
}

}  // namespace

RuleSet LoadRuleSet(const std::string& folder) {
    auto path = [&](const char* name) { return folder + "/" + name; };
    RuleSet rules;
    rules.cityRewriteRules = LoadRules(path(rule_files::kCityRules), false);
    rules.townRewriteRules = LoadRules(path(rule_files::kTownRules), true);
    // Block words are converted by FullToHalf like town rules, and the omit list below is kept as
    // read.
    for (const auto& line : LoadLines(path(rule_files::kBlockWords)))
        rules.blockWords.push_back(FullToHalf(line));
    rules.repeatNotations = LoadRepeatNotations(path(rule_files::kRepeatNotations));
    rules.omitList = LoadLines(path(rule_files::kOmitList));
    return rules;
}

std::vector<SjisString> ReadRuleFileLines(const char* fileName) {
    // The refused flag is discarded.
    bool refused = false;
    return ReadRuleFileLines(fileName, refused);
}

std::vector<SjisString> ReadRuleFileLines(const char* fileName, bool& refused) {
    std::string content;
    SettingsRead read = ReadSettingsFile(SettingsFilePath(fileName), content);
    // refused is assigned on every outcome, so a true left from an earlier call cannot remain.
    refused = read == SettingsRead::Refused;
    if (read != SettingsRead::Read) return {};
    return text::SplitLines(content, text::NulByte::EndsText);
}

bool RuleFileRefused(const char* fileName) {
    std::string content;
    return ReadSettingsFile(SettingsFilePath(fileName), content) == SettingsRead::Refused;
}

void WriteRuleFileLines(const char* fileName, const std::vector<SjisString>& lines) {
    std::string path = SettingsFilePath(fileName);
    std::string content;
    for (const auto& line : lines) {
        // Every line is checked before ReplaceFile runs, so a line holding CR, LF or NUL throws
        // with the file unchanged.
        if (line.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
            throw SettingsError(text::J("改行文字を含む行は保存できません: ") +
                                text::Utf8ToSjis(path, text::Unmappable::Substitute));
        content += line;
        // Every line, the last included, ends with CR LF.
        content += "\r\n";
    }
    ReplaceFile(path, content);
}

// Why each rule is there: docs/default-rules.md.
const std::vector<DefaultRuleFile>& DefaultRuleFiles() {
    // The list is built on the first call, and the returned reference stays valid afterwards.
    static const std::vector<DefaultRuleFile> defaults = {
        {rule_files::kCityRules, Lines({"ヶ\tケ", "ヵ\tカ", "之\tノ"})},
        {rule_files::kTownRules, Lines({"が\tケ", "之\tノ"})},
        {rule_files::kBlockWords, Lines({"丁目", "番地", "番", "号"})},
        {rule_files::kRepeatNotations, Lines({"、\t、\t$#9\t9\t9", "、\t、\t$#9\t9\t9#丁目",
                                              "、\t、\t$#9\t9\t9#番地", "・\t、\t9#の#$#9\t9\t9"})},
        {rule_files::kOmitList,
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
        // lstat also sees a symbolic link, even a dangling one, so any existing entry is left as
        // it is.
        if (lstat(path.c_str(), &st) == 0) continue;
        std::string bytes;
        for (const auto& line : file.lines) bytes += line + "\r\n";
        ReplaceFile(path, bytes);
        written.push_back(file.name);
    }
    // Only the names written by this call are returned, in DefaultRuleFiles order.
    return written;
}

}  // namespace zelmora::settings
