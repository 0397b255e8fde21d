/*
 * Builds and reports the difference between two states of a postal dictionary. A
 * DictionarySnapshot first finishes any interrupted replacement, then maps the record file and the
 * index, and keeps, for each index entry, its 8-byte code, its raw record bytes and its record
 * number. CompareDictionaries walks two snapshots in code order, like a merge, treating each run
 * of equal codes as one unit. FormatChangeSummary renders the result as CP932 text.
 * WriteChangeReport picks an unused file name and writes that text as UTF-8.
 */
#include "update/change_summary.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "dictionary/entry_reader.h"
#include "dictionary/mapped_file.h"
#include "dictionary/postal_lookup.h"
#include "dictionary/records.h"
#include "dictionary/replacement.h"
#include "settings/atomic_file.h"
#include "text/encoding.h"
#include "text/sjis.h"

namespace zelmora::update {

using dictionary::DictionaryKind;
using text::J;

namespace {

namespace files = dictionary::files;
using dictionary::BusinessRecord;
using dictionary::GeneralRecord;
using dictionary::PostalIndexEntry;

// The address is the town for kind 1. For any other kind it is the town block, a full-width space
// and the business name. Every field is trimmed of blanks first.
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

std::unique_ptr<dictionary::MappedFile> Map(const std::string& folder, const char* name) {
    return std::make_unique<dictionary::MappedFile>(folder + "/" + name);
}

// The record file, after finishing a replacement that a crash cut short, as every reader does.
std::unique_ptr<dictionary::MappedFile> Recovered(const std::string& folder, bool general,
                                                  const char* generalName,
                                                  const char* businessName) {
    // Recovery runs before mapping, so the snapshot reads the finished file rather than a
    // half-replaced one.
    dictionary::RecoverDictionary(
        folder, general ? dictionary::kGeneralFileSet : dictionary::kBusinessFileSet);
    return Map(folder, general ? generalName : businessName);
}

// One code's entries from at on, in a side's code order: [at, end of the run).
size_t RunEnd(const DictionarySnapshot& side, size_t at) {
    // The caller must pass at < Size(). For example, with codes A A B and at 0, the run ends at 2.
    size_t end = at + 1;
    while (end < side.Size() && side.Code(end) == side.Code(at)) ++end;
    return end;
}

// Sorting makes the comparison of two runs independent of the order of entries within a code.
std::vector<SjisString> Addresses(const DictionarySnapshot& side, size_t begin, size_t end) {
    std::vector<SjisString> out;
    for (size_t i = begin; i < end; ++i) out.push_back(side.Text(i).address);
    std::sort(out.begin(), out.end());
    return out;
}

// Compares the runs' raw records as multisets. This is a cheap test that avoids decoding text when
// nothing changed.
bool SameBytes(const DictionarySnapshot& a, size_t aBegin, size_t aEnd, const DictionarySnapshot& b,
               size_t bBegin, size_t bEnd) {
    // Runs with different entry counts can never match, so the function returns before building
    // the lists.
    if (aEnd - aBegin != bEnd - bBegin) return false;
    std::vector<std::string_view> x, y;
    for (size_t i = aBegin; i < aEnd; ++i) x.push_back(a.Bytes(i));
    for (size_t i = bBegin; i < bEnd; ++i) y.push_back(b.Bytes(i));
    std::sort(x.begin(), x.end());
    std::sort(y.begin(), y.end());
    return x == y;
}

SjisString Join(const std::vector<SjisString>& addresses) {
    SjisString out;
    // The separator goes only between items, so {a, b} becomes "a ／ b" and a single item stands
    // alone.
    for (const auto& a : addresses) out += (out.empty() ? "" : J(" ／ ")) + a;
    return out;
}

void AppendList(SjisString& out, const char* heading, const std::vector<CodeChange>& changes,
                size_t maxListed) {
    if (changes.empty()) return;
    out += "\n" + J(heading) + "\n";
    size_t shown = 0;
    for (const auto& c : changes) {
        // A maxListed of 0 lists everything. With maxListed 2 and 5 changes, the third pass finds
        // shown == 2, prints the remaining 3 and stops.
        if (maxListed != 0 && shown++ == maxListed) {
            out += J("  … ほか ") + std::to_string(changes.size() - maxListed) + J(" 件") + "\n";
            break;
        }
        out += "  " + c.code + " " + c.prefecture + " " + Join(c.before);
        // The arrow appears only for changed codes. Added codes have only an after list, and
        // removed codes only a before list.
        if (!c.before.empty() && !c.after.empty()) out += J(" → ");
        out += Join(c.after);
        out += "\n";
    }
}

bool Exists(const std::string& path) {
    // Any stat failure counts as the path not existing.
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

}  // namespace

DictionarySnapshot::DictionarySnapshot(const std::string& folder, dictionary::DictionaryKind kind)
    : general_(kind == DictionaryKind::General),
      records_(Recovered(folder, general_, files::kAddress, files::kAddressJ)),
      index_(Map(folder, general_ ? files::kIdxYub : files::kIdxYubJ)) {
    // A missing file leaves the snapshot empty. As the before side, an empty snapshot makes the
    // comparison a first build.
    if (records_->Missing() || index_->Missing()) return;
    size_t size = general_ ? GeneralRecord::kSize : BusinessRecord::kSize;
    size_t count = index_->EntryCount(PostalIndexEntry::kSize);
    entries_.reserve(count);
    // The loop passes index numbers 1 through count to Entry.
    for (size_t i = 1; i <= count; ++i) {
        const char* at = index_->Entry(i, PostalIndexEntry::kSize);
        int32_t record = dictionary::GetInt32(at + PostalIndexEntry::kRecordNumber);
        const char* first = records_->Entry(static_cast<size_t>(record), size);
        // An index entry whose record number the record file cannot supply is skipped.
        if (first == nullptr) continue;
        size_t length = size;
        if (general_) {
            // A damaged entry of the old dictionary counts as removed; it must not stop the
            // update that replaces it.
            try {
                // A general entry may span several records, so the length is the record size times
                // the chunk count. Bytes then covers the whole entry.
                length *= static_cast<size_t>(
                    dictionary::GeneralChunkCount(*records_, static_cast<size_t>(record)));
            } catch (const dictionary::LookupError&) {
                continue;
            }
        }
        entries_.push_back({{at + PostalIndexEntry::kCode, 8}, {first, length}, record});
    }
}

// Each call reads and decodes the record again; nothing is cached.
EntryText DictionarySnapshot::Text(size_t i) const {
    dictionary::PostalEntry entry;
    if (general_)
        dictionary::ReadGeneralEntry(*records_, entries_[i].record, entry);
    else
        dictionary::ReadBusinessEntry(*records_, entries_[i].record, entry);
    return TextOf(entry);
}

ChangeSummary CompareDictionaries(const DictionarySnapshot& before,
                                  const DictionarySnapshot& after) {
    ChangeSummary s;
    s.entriesBefore = before.Size();
    s.entriesAfter = after.Size();
    // For a first build only the codes are counted, by stepping from run to run with RunEnd.
    if (before.Size() == 0) {  // a first build: only how many codes it holds
        s.firstBuild = true;
        for (size_t i = 0; i < after.Size(); i = RunEnd(after, i)) ++s.codesAfter;
        return s;
    }
    // Both sides in code order, walked side by side.
    size_t o = 0, n = 0;
    while (o < before.Size() || n < after.Size()) {
        // The side with the smaller code at its current run supplies a removed or an added code.
        // Equal codes fall through to the comparison below.
        if (n == after.Size() || (o < before.Size() && before.Code(o) < after.Code(n))) {
            size_t end = RunEnd(before, o);
            EntryText first = before.Text(o);
            s.removed.push_back({first.code, first.prefecture, Addresses(before, o, end), {}});
            ++s.byPrefecture[first.prefecture].removed;
            o = end;
        } else if (o == before.Size() || after.Code(n) < before.Code(o)) {
            size_t end = RunEnd(after, n);
            EntryText first = after.Text(n);
            s.added.push_back({first.code, first.prefecture, {}, Addresses(after, n, end)});
            ++s.byPrefecture[first.prefecture].added;
            n = end;
        } else {
            size_t oEnd = RunEnd(before, o), nEnd = RunEnd(after, n);
            // Runs whose bytes differ but whose sorted address lists are equal are not reported.
            // Their differences lie outside the address text.
            if (!SameBytes(before, o, oEnd, after, n, nEnd)) {
                std::vector<SjisString> was = Addresses(before, o, oEnd),
                                        is = Addresses(after, n, nEnd);
                if (was != is) {
                    EntryText first = after.Text(n);
                    s.changed.push_back(
                        {first.code, first.prefecture, std::move(was), std::move(is)});
                    ++s.byPrefecture[first.prefecture].changed;
                }
            }
            // Both sides advance past their runs together, so each code is handled once.
            o = oEnd, n = nEnd;
        }
    }
    return s;
}

SjisString FormatChangeSummary(const ChangeSummary& s, const std::string& title, size_t maxListed) {
    // Characters of the title that CP932 cannot hold are substituted rather than failing the
    // summary.
    SjisString out = text::Utf8ToSjis(title, text::Unmappable::Substitute) + J(" の変更点: ");
    if (s.firstBuild)
        return out + J("新しく作成しました (郵便番号 ") + std::to_string(s.codesAfter) +
               J(" 件、エントリ ") + std::to_string(s.entriesAfter) + J(" 件)") + "\n";
    if (s.Empty())
        return out + J("変更はありません (") + std::to_string(s.entriesAfter) + J(" 件)") + "\n";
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
    // When the title has no dot, rfind returns npos and the whole title is kept. For example,
    // "ken_all.zip" gives "ken_all".
    std::string stem = title.substr(0, title.rfind('.'));
    std::string base = folder + "/changes-" + date + "-" + stem;
    std::string path = base + ".txt";
    // An existing report is never overwritten. Names continue as base-2.txt, base-3.txt and so on
    // until a free one is found.
    for (int n = 2; Exists(path); ++n) path = base + "-" + std::to_string(n) + ".txt";
    // The summary is built in CP932 and converted to UTF-8 only for the file on disk.
    settings::ReplaceFile(path, text::SjisToUtf8(FormatChangeSummary(summary, title)), 0644);
    return path;
}

}  // namespace zelmora::update
