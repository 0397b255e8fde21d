#pragma once
// Finding the postal code of an address written in one piece: the cities that match the
// written city, their town entries cut with the notation rules, and one ResultRow line per
// entry whose town name begins the rest of the address and whose block expression covers
// the numbers that follow. A general city without such an entry gives its not-listed row.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "address/name_search.h"
#include "address/town_notation.h"
#include "dictionary/result_file.h"
#include "dictionary/session.h"

namespace zelmora::address {

// Writes the rows into a ResultFile in the session folder and returns their number.
dictionary::SearchResult WholeAddressSearch(Session& session, const RuleSet& rules,
                                            std::string_view prefecture, std::string_view city,
                                            std::string_view remainder,
                                            DictionarySelection selection);
// The same rows, handed over directly.
std::vector<SjisString> WholeAddressRows(Session& session, const RuleSet& rules,
                                         std::string_view prefecture, std::string_view city,
                                         std::string_view remainder, DictionarySelection selection);
// The rows with, for each, the form or rule that made it match (plain ASCII text).
struct ExplainedRow {
    SjisString row;
    std::string why;
};
std::vector<ExplainedRow> ExplainedWholeAddressRows(Session& session, const RuleSet& rules,
                                                    std::string_view prefecture,
                                                    std::string_view city,
                                                    std::string_view remainder,
                                                    DictionarySelection selection);

// One candidate entry part of the city being examined (TownItem).
struct TownItem {
    TownPart part;
    SjisString code;  // trimmed
    SjisString businessName, businessReading;
    // A business town and block without its bracketed note, and that rewritten in the form
    // in which written business addresses are compared.
    SjisString businessWithoutNote, businessForm;
    // A business's PO box (SplitPoBoxNote): its numbers, and in the same compared form the
    // address with the post office, and the post office alone. Empty without a box.
    std::vector<SjisString> boxNumbers;
    SjisString boxWithOffice, boxOffice;
    // The base after the town-and-blocks rewrite, and cut into its pieces.
    struct BasePiece {
        SjisString text;
        bool range = false;      // holds "～"
        bool endsInCho = false;  // ends with the character 町
    };
    struct Base {
        SjisString rewritten;
        std::vector<BasePiece> pieces;
    };
    SjisString rewrittenBase;
    Base plain;
    // The same with the written forms folded (kanji numerals, variant characters), when
    // folding changes the base.
    std::shared_ptr<const Base> folded;
    // The expression with the written forms folded (kanji numerals, variant characters);
    // empty when folding leaves it as it is.
    SjisString foldedExpression;
    // The Kyoto street directions that the expression lists, and the base, in
    // NormalDirections form.
    std::vector<SjisString> directions;
    SjisString normalBase;
};

// What the matcher knows of one city index entry.
struct CityTowns {
    DictionaryKind kind = DictionaryKind::General;
    SjisString prefecture, city, cityReading;  // trimmed
    SjisString catchAllCode;                   // 8 bytes as stored
    SjisString banchiFollowsCode;              // trimmed
    std::vector<TownItem> items;               // in entry order
    bool streetDirections = false;             // some item lists street directions
    bool foldedBases = false;                  // some item's base changes when folded
};

// Fills rewrittenBase and basePieces of every item from the rules.
void PrepareTownItems(const RuleSet& rules, CityTowns& city);

// Appends the rows of one city for the written remainder (and, for each, why it matched);
// number is the running number of the search's rows. True when the row written is the
// city's not-listed row.
// best, when given, receives how well the rows fit (for choosing among a city's wards).
bool MatchTowns(const RuleSet& rules, const CityTowns& city, std::string_view remainder,
                int& number, std::vector<ExplainedRow>& rows, long* best = nullptr);

}  // namespace zelmora::address
