#pragma once
// Matching the rest of a written address against the towns of one city: an ordered list of
// named attempts (the village as one area, the block number right after the city, street
// directions, as written, building and floor, folded, …, the not-listed row), each of
// which answers or hands on to the next. The reasons `--explain` shows are theirs.

#include <string>
#include <string_view>
#include <vector>

#include "address/city_towns.h"
#include "address/whole_address_search.h"
#include "address/written_forms.h"

namespace zelmora::address {

// An item that passed the town-name test.
struct Candidate {
    size_t item;
    int score;
    int adjustment;
    int consumed;                // bytes of the written town that the item's own base accounts for
    SjisString expression;       // as shown: the prepared form once the blocks were tested
    bool blocksMatched = false;  // no expression, or one that the written blocks matched
    bool skippedAza = false;     // a written 字 before the sub-area was passed over
    bool anyNumber = false;      // expression 丁目 or 番地: any number after the name
};

class CityMatch {
  public:
    CityMatch(const RuleSet& rules, const CityTowns& city, std::string_view remainder, int& number,
              std::vector<ExplainedRow>& rows)
        : rules_(rules),
          city_(city),
          notation_(rules),
          r_(remainder),
          number_(number),
          rows_(rows) {}

    // Runs the attempts in order; true when the row written is the city's not-listed row.
    bool Run();

    // How well the rows written fit: first the bytes of the written text accounted for,
    // then whether no 町 was left out, then the length of the name; 0 for rows written
    // without a town test.
    long best = 0;

  private:
    enum class Outcome { Next, Answered, NotListed };
    struct Step {
        const char* name;  // also the reason of the rows it writes, or the form it compares
        Outcome (CityMatch::*run)(const Step&);
    };
    static const std::vector<Step>& Steps();

    // The attempts, in the order Steps() lists them.
    Outcome OneArea(const Step& step);
    Outcome NumberAfterCity(const Step& step);
    Outcome ListedStreetDirections(const Step& step);
    Outcome StreetDirectionsFirst(const Step& step);
    Outcome AsWritten(const Step& step);
    Outcome PoBox(const Step& step);
    Outcome BuildingAndFloor(const Step& step);
    Outcome BuildingOtherLength(const Step& step);
    Outcome Folded(const Step& step);
    Outcome AzaBeforeTown(const Step& step);
    Outcome RenamedTown(const Step& step);
    Outcome WeakAsWritten(const Step& step);
    Outcome BusinessAsWritten(const Step& step);
    Outcome KanjiNumberAfterCity(const Step& step);
    Outcome NotListed(const Step& step);

    // Helpers of the attempts.
    bool NumberedTownName(std::string_view r) const;
    Outcome WriteFollowsCodeRow(const char* why);
    Outcome TakeAsWritten();
    bool FoldedNameMatches(std::string_view t);
    bool LongerTownBegins(std::string_view t, size_t past) const;
    size_t LongestTownName(std::string_view t);
    bool AnsweredAgain(const SjisString& t);
    // A second comparison kept aside until it is chosen: its rows and how well they fit.
    struct Trial {
        bool answered = false;
        std::vector<ExplainedRow> rows;
        int number = 0;
        long best = 0;
    };
    Trial TryAgain(const SjisString& t);
    Outcome Take(Trial& trial);
    SjisString BuildingForm(std::string_view t) const;
    static SjisString FloorsAsKai(std::string_view t);
    static std::vector<size_t> FloorStarts(std::string_view t);
    static bool BuildingFits(std::string_view town, std::string_view listed,
                             std::string_view written);
    void WriteListed(const std::vector<Candidate>& listed, const std::vector<Candidate>& all);
    const char* PoBoxReason(const TownItem::Business& item, const SjisString& t) const;
    static bool OtherPostOffice(const TownItem::Business& item, std::string_view t);

    // The town tests of one written text (town_candidates.cpp).
    bool Attempt(SjisString t, int& number, std::vector<ExplainedRow>& rows);
    void Collect(std::string_view t);
    void SkipWrittenAza(SjisString& t);
    bool AnswerBusiness(SjisString& t, int& number, std::vector<ExplainedRow>& rows);
    void ChooseGeneral(std::string_view t);
    const TownItem::Base& BaseOf(const TownItem& item) const {
        return folded_ && item.folded ? *item.folded : item.plain;
    }
    bool NamedCandidates() const;
    bool MatchTownBase(std::string_view t, const TownItem& item);
    bool MatchTownPrefix(std::string_view t, const TownItem::BasePiece& piece);
    void DropAdjustedCandidates();
    void DropBelow(int score);
    void MatchBlocks(std::string_view t);
    bool BlocksKeep(Candidate& c, std::string_view t);
    void DropWeakCandidates();
    void Write(const Candidate& c, int& number, std::vector<ExplainedRow>& rows,
               std::string why) const;
    void Write(const Candidate& c, std::string why) const { Write(c, number_, rows_, why); }
    std::string Why(const Candidate& c) const;
    static long Fit(size_t score, bool whole, int name) {
        return (static_cast<long>(score) * 2 + (whole ? 1 : 0)) * 4096 + std::min(name, 4095);
    }

    const RuleSet& rules_;
    const CityTowns& city_;
    NotationMatcher notation_;
    std::string_view r_;  // the written remainder
    int& number_;
    std::vector<ExplainedRow>& rows_;
    std::vector<Candidate> candidates_;
    int cut_ = 0;
    size_t collectedTop_ = 0;  // the longest whole town name that Collect found
    int adjustment_ = 0;
    bool folded_ = false;             // the written forms are folded on both sides
    bool coveredAll_ = true;          // a candidate written accounts for the whole text
    std::vector<std::string> forms_;  // the written forms that were folded or skipped
    // The comparison as written, kept while the second comparisons try to do better.
    SjisString plainT_;
    std::vector<ExplainedRow> plain_;
    int plainNumber_ = 0;
    bool answered_ = false;
    long plainBest_ = 0;
    int plainConsumed_ = 0;  // the longest name of the answer as written
    size_t plainTown_ = 0;   // its longest whole town name; npos: not known
};

// Row texts (ResultRow) of an item and of a city's not-listed row.
SjisString RowNumber(char kind, int number);
SjisString ItemRow(const CityTowns& city, const TownItem& item, const SjisString& expression,
                   int number);
SjisString NotListedRow(const CityTowns& city, int number);

}  // namespace zelmora::address
