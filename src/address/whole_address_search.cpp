#include "address/whole_address_search.h"

#include <algorithm>

#include "address/city_match.h"
#include "address/compared_forms.h"
#include "address/prepared_towns.h"
#include "address/rewrite_rules.h"
#include "dictionary/mapped_file.h"
#include "text/encoding.h"
#include "text/sjis.h"

namespace zelmora::address {

using text::J;

namespace {

[[noreturn]] void MissingFile(const std::string& path) {
    throw dictionary::LookupError(J("辞書ファイルが見つかりません: ") +
                                  text::Utf8ToSjis(path, text::Unmappable::Substitute));
}

// The rows that one city index entry gave.
struct CityRun {
    const CityTowns* towns;
    std::vector<ExplainedRow> rows;
    bool notListed;
    long best = 0;
};

// A city written without its ward (浜松市) stands for its wards, not for other cities that
// contain its name (大阪市 is contained in 東大阪市): true when the matches were cut to
// the wards.
bool KeepWards(const CityTables& tables, const SjisString& city, std::vector<size_t>& matches) {
    static const SjisString &shi = J("市"), &ku = J("区");
    auto isWard = [&](size_t n) {
        const SjisString& c = tables.RewrittenCity(n);
        return c.size() > city.size() && StartsWith(c, city) && EndsWithChars(c, ku);
    };
    bool wards = EndsWithChars(city, shi) && std::any_of(matches.begin(), matches.end(), isWard);
    if (wards) std::erase_if(matches, [&](size_t n) { return !isWard(n); });
    return wards;
}

// Searched in every ward: the wards whose entries fit best answer (梅田１丁目 is 北区's 梅田,
// not 此花区's 梅町 with the 町 left out), and the city's not-listed row comes once.
void KeepBestWards(std::vector<CityRun>& runs) {
    long top = 0;
    for (const auto& r : runs) top = std::max(top, r.best);
    std::erase_if(runs, [&](const CityRun& r) { return !r.notListed && r.best < top; });
}

// Whether run i's not-listed row is left out: a city answered, or the row came already
// (once per catch-all code; a run without one gives way to a run that has one).
bool NotListedLeftOut(const std::vector<CityRun>& runs, size_t i, bool wards) {
    if (std::any_of(runs.begin(), runs.end(), [](const CityRun& r) { return !r.notListed; }))
        return true;
    const CityTowns& c = *runs[i].towns;
    auto same = [&](const CityRun& r) {
        return r.notListed && r.towns->prefecture == c.prefecture &&
               (wards || r.towns->city == c.city);
    };
    bool blank = text::TrimBlanks(c.catchAllCode).empty();
    return std::any_of(runs.begin(), runs.begin() + static_cast<long>(i),
                       [&](const CityRun& r) {
                           return same(r) && r.towns->catchAllCode == c.catchAllCode;
                       }) ||
           (blank && std::any_of(runs.begin(), runs.end(), [&](const CityRun& r) {
                return same(r) && !text::TrimBlanks(r.towns->catchAllCode).empty();
            }));
}

// The written city is contained in several index entries: the runs of a city whose entries
// are interrupted by another city's, and other cities (秋田市 is contained in 北秋田市). A
// not-listed row is written only when none of them found an entry, and once for each city
// and catch-all code.
void AppendRuns(std::vector<CityRun>& runs, bool wards, std::vector<ExplainedRow>& rows) {
    if (wards) KeepBestWards(runs);
    for (size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].notListed && NotListedLeftOut(runs, i, wards)) continue;
        for (auto& row : runs[i].rows) rows.push_back(std::move(row));
    }
}

void SearchKind(Session& session, const RuleSet& rules, DictionaryKind kind,
                std::string_view prefecture, const SjisString& city, std::string_view remainder,
                int& number, std::vector<ExplainedRow>& rows) {
    bool general = kind == DictionaryKind::General;
    const char* indexName = general ? dictionary::files::kIdxCity : dictionary::files::kIdxCityJ;
    const char* recordName = general ? dictionary::files::kAddress : dictionary::files::kAddressJ;
    const auto& index = session.files->Open(session.folder, indexName);
    const auto& records = session.files->Open(session.folder, recordName);
    if (index.Missing()) MissingFile(session.Path(indexName));
    if (records.Missing()) MissingFile(session.Path(recordName));
    PreparedTowns& prepared = PreparedTownsOf(session);
    CityTables& tables = prepared.For(kind, index, records, rules);
    if (city.empty()) return;  // an empty city matches no entry
    std::vector<size_t> matches = prepared.MatchingCities(kind, index, prefecture, city);
    bool wards = KeepWards(tables, city, matches);
    std::vector<CityRun> runs;
    for (size_t n : matches) {
        CityRun run{&tables.Towns(n, rules, kind, index, records), {}, false};
        run.notListed = MatchTowns(rules, *run.towns, remainder, number, run.rows, &run.best);
        runs.push_back(std::move(run));
    }
    AppendRuns(runs, wards, rows);
}

}  // namespace

std::vector<ExplainedRow> ExplainedWholeAddressRows(Session& session, const RuleSet& rules,
                                                    std::string_view prefecture,
                                                    std::string_view city,
                                                    std::string_view remainder,
                                                    DictionarySelection selection) {
    std::vector<ExplainedRow> rows;
    SjisString rewrittenCity = ApplyRewriteRules(city, RewriteMode::City, rules);
    if (prefecture.empty() && rewrittenCity.empty()) return rows;
    int number = 0;
    if (selection != DictionarySelection::Business)
        SearchKind(session, rules, DictionaryKind::General, prefecture, rewrittenCity, remainder,
                   number, rows);
    if (selection != DictionarySelection::General)
        SearchKind(session, rules, DictionaryKind::Business, prefecture, rewrittenCity, remainder,
                   number, rows);
    // Rows are numbered in their final order: rows left out above leave no gaps.
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].row.replace(0, 7, RowNumber(rows[i].row[0], static_cast<int>(i) + 1));
    return rows;
}

std::vector<SjisString> WholeAddressRows(Session& session, const RuleSet& rules,
                                         std::string_view prefecture, std::string_view city,
                                         std::string_view remainder,
                                         DictionarySelection selection) {
    return RowsOf(
        ExplainedWholeAddressRows(session, rules, prefecture, city, remainder, selection));
}

std::vector<ExplainedRow> FindWholeAddress(Session& session, const RuleSet& rules,
                                           std::string_view text, DictionarySelection kinds) {
    AddressHead head = SearchHead(session, rules, text);
    auto rows = ExplainedWholeAddressRows(session, rules, head.prefecture, head.city,
                                          head.remainder, kinds);
    for (auto& r : rows) {
        if (head.wardLeftOut) r.why += "; city written without a known ward: every ward searched";
        if (head.variantCharacters) r.why += "; prefecture or city written with variant characters";
    }
    return rows;
}

std::vector<SjisString> RowsOf(std::vector<ExplainedRow> rows) {
    std::vector<SjisString> plain;
    plain.reserve(rows.size());
    for (auto& r : rows) plain.push_back(std::move(r.row));
    return plain;
}

}  // namespace zelmora::address
