#include "update/change_summary.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "dictionary/entry_reader.h"
#include "dictionary/mapped_file.h"
#include "dictionary/postal_lookup.h"
#include "settings/atomic_file.h"
#include "text/encoding.h"
#include "text/sjis.h"

namespace zelmora::update {

using dictionary::DictionaryKind;
using text::J;

namespace {

EntryText TextOf(const dictionary::PostalEntry& e) {
    EntryText t{text::TrimBlanks(e.code), text::TrimBlanks(e.prefecture), text::TrimBlanks(e.city)};
    if (e.kind == 1) {
        t.address += text::TrimBlanks(e.town);
    } else {
        t.address += text::TrimBlanks(e.townBlock);
        t.address += J("　");
        t.address += text::TrimBlanks(e.businessName);
    }
    return t;
}

using ByCode = std::map<SjisString, std::pair<SjisString, std::vector<SjisString>>>;

// code -> (prefecture, sorted addresses)
ByCode GroupByCode(const std::vector<EntryText>& entries) {
    ByCode byCode;
    for (const auto& e : entries) {
        auto& slot = byCode[e.code];
        slot.first = e.prefecture;
        slot.second.push_back(e.address);
    }
    for (auto& [code, slot] : byCode) std::sort(slot.second.begin(), slot.second.end());
    return byCode;
}

SjisString Join(const std::vector<SjisString>& addresses) {
    SjisString out;
    for (const auto& a : addresses) out += (out.empty() ? "" : J(" ／ ")) + a;
    return out;
}

void AppendList(SjisString& out, const char* heading, const std::vector<CodeChange>& changes,
                size_t maxListed) {
    if (changes.empty()) return;
    out += "\n" + J(heading) + "\n";
    size_t shown = 0;
    for (const auto& c : changes) {
        if (maxListed != 0 && shown++ == maxListed) {
            out += J("  … ほか ") + std::to_string(changes.size() - maxListed) + J(" 件") + "\n";
            break;
        }
        out += "  " + c.code + " " + c.prefecture + " " + Join(c.before);
        if (!c.before.empty() && !c.after.empty()) out += J(" → ");
        out += Join(c.after);
        out += "\n";
    }
}

bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

}  // namespace

std::vector<EntryText> ReadDictionaryEntries(const std::string& folder, DictionaryKind kind) {
    bool general = kind == DictionaryKind::General;
    dictionary::MappedFile records(
        folder + "/" + (general ? dictionary::files::kAddress : dictionary::files::kAddressJ));
    std::vector<EntryText> entries;
    if (records.Missing()) return entries;
    dictionary::PostalEntry entry;
    if (general) {
        for (int32_t n = 1;;) {
            int32_t count = dictionary::ReadGeneralEntry(records, n, entry);
            if (count == 0) break;
            entries.push_back(TextOf(entry));
            n += count;
        }
    } else {
        for (int32_t n = 1; dictionary::ReadBusinessEntry(records, n, entry); ++n)
            entries.push_back(TextOf(entry));
    }
    return entries;
}

ChangeSummary CompareEntries(const std::vector<EntryText>& before,
                             const std::vector<EntryText>& after) {
    ChangeSummary s;
    s.entriesBefore = before.size();
    s.entriesAfter = after.size();
    ByCode old = GroupByCode(before), now = GroupByCode(after);
    for (const auto& [code, slot] : old) {
        auto it = now.find(code);
        if (it == now.end()) {
            s.removed.push_back({code, slot.first, slot.second, {}});
            ++s.byPrefecture[slot.first].removed;
        } else if (it->second.second != slot.second) {
            s.changed.push_back({code, it->second.first, slot.second, it->second.second});
            ++s.byPrefecture[it->second.first].changed;
        }
    }
    for (const auto& [code, slot] : now) {
        if (old.count(code)) continue;
        s.added.push_back({code, slot.first, {}, slot.second});
        ++s.byPrefecture[slot.first].added;
    }
    return s;
}

SjisString FormatChangeSummary(const ChangeSummary& s, const std::string& title, size_t maxListed) {
    SjisString out = text::Utf8ToSjis(title, text::Unmappable::Substitute) + J(" の変更点: ");
    if (s.Empty())
        return out + J("変更はありません (") + std::to_string(s.entriesAfter) + J(" 件)") + "\n";
    if (s.entriesBefore == 0)
        return out + J("新しく作成しました (郵便番号 ") + std::to_string(s.added.size()) +
               J(" 件、エントリ ") + std::to_string(s.entriesAfter) + J(" 件)") + "\n";
    out += J("追加 ") + std::to_string(s.added.size()) + J(" 件、削除 ") +
           std::to_string(s.removed.size()) + J(" 件、変更 ") + std::to_string(s.changed.size()) +
           J(" 件 (郵便番号の数、エントリ ") + std::to_string(s.entriesBefore) + J(" → ") +
           std::to_string(s.entriesAfter) + ")\n";
    out += "\n" + J("都道府県別 (追加/削除/変更)") + "\n";
    for (const auto& [prefecture, c] : s.byPrefecture)
        out += "  " + prefecture + " " + std::to_string(c.added) + "/" + std::to_string(c.removed) +
               "/" + std::to_string(c.changed) + "\n";
    AppendList(out, "追加された郵便番号", s.added, maxListed);
    AppendList(out, "削除された郵便番号", s.removed, maxListed);
    AppendList(out, "住所が変わった郵便番号", s.changed, maxListed);
    return out;
}

std::string WriteChangeReport(const ChangeSummary& summary, const std::string& folder,
                              const std::string& title, const std::string& date) {
    std::string stem = title.substr(0, title.rfind('.'));
    std::string base = folder + "/changes-" + date + "-" + stem;
    std::string path = base + ".txt";
    for (int n = 2; Exists(path); ++n) path = base + "-" + std::to_string(n) + ".txt";
    settings::ReplaceFile(path, text::SjisToUtf8(FormatChangeSummary(summary, title)), 0644);
    return path;
}

}  // namespace zelmora::update
