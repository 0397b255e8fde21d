// The written forms that are folded before a second comparison: kanji numerals, variant
// characters and small kana, Kyoto street directions.

#include "address/written_forms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/encoding.h"

namespace zelmora::address {
namespace {

using text::J;

std::string U(const std::string& sjis) {
    return text::SjisToUtf8(sjis);
}

TEST(FoldKanjiNumerals, BlockNumbersBecomeDigitsAndNamesStay) {
    struct Case {
        const char* written;
        const char* folded;
    } cases[] = {
        {"大通西五丁目３", "大通西5丁目３"},
        {"北四条西", "北4条西"},
        {"二十三番地", "23番地"},
        {"百五号", "105号"},
        {"二〇三号", "203号"},
        {"十条仲原", "10条仲原"},
        {"第一地割", "第1地割"},
        {"東一線", "東1線"},
        // A last number after a block word, alone or before a hyphen.
        {"五丁目三", "5丁目3"},
        {"三番地五－二", "3番地5－二"},
        // Names.
        {"四谷", "四谷"},
        {"九段北", "九段北"},
        {"六本木", "六本木"},
        {"十日市場町", "十日市場町"},
        {"五反田", "五反田"},
        {"十文字", "十文字"},
        // A numbered 番町 is a block number too (the data writes つつじが丘北１番町).
        {"一番町", "1番町"},
        // A numeral between names, not after a block word, stays.
        {"大通西五丁目三ツ木", "大通西5丁目三ツ木"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(U(FoldKanjiNumerals(J(c.written))), c.folded) << c.written;
}

TEST(FoldVariantCharacters, OldAndVariantKanjiAndSmallKana) {
    struct Case {
        const char* written;
        const char* folded;
    } cases[] = {
        {"梅澤", "梅沢"},
        {"古舘", "古館"},
        {"新右ェ門新田", "新右エ門新田"},
        {"髙﨑", "高崎"},
        {"シティ", "シテイ"},
        {"梅沢", "梅沢"},
        {"ABC1-2", "ABC1-2"},
        // From Unicode's variant data: old and new forms, glyph variants.
        {"檜山郡", "桧山郡"},
        {"龍田陳内", "竜田陳内"},
        {"櫻井", "桜井"},
        // A Joyo kanji is a character of its own, whatever Chinese dictionaries link it to.
        {"速水", "速水"},
        {"硬", "硬"},
        {"御厨", "御厨"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(U(FoldVariantCharacters(J(c.written))), c.folded) << c.written;
}

TEST(FoldVariantCharacters, BothCodesOfACharacterFoldAlike) {
    // CP932 has 﨑 and 髙 twice, in the NEC rows (0xED, 0xEE) and the IBM rows (0xFA, 0xFB).
    EXPECT_EQ(FoldVariantCharacters("\xED\x95"), FoldVariantCharacters("\xFA\xB1"));
    EXPECT_EQ(U(FoldVariantCharacters("\xEE\xE0")), "高");
    EXPECT_EQ(U(FoldVariantCharacters("\xFB\xFC")), "高");
}

TEST(VariantCharacterTable, FoldsOnceAndNeverToAnotherVariant) {
    auto table = VariantCharacterTable();
    ASSERT_FALSE(table.empty());
    for (const auto& [variant, folded] : table) {
        EXPECT_NE(variant, folded);
        // Folding twice gives what folding once gave: a folded form is no variant itself.
        EXPECT_EQ(FoldVariantCharacters(folded), folded) << U(variant) << " " << U(folded);
    }
}

TEST(FoldHyphens, LongVowelAndNoBetweenDigitsOnly) {
    struct Case {
        const char* written;
        const char* folded;
    } cases[] = {
        {"９ー１８", "９－１８"}, {"11の1", "11－1"},   {"1‐2―3", "1－2－3"},
        {"センター", "センター"}, {"１ーＡ", "１ーＡ"}, {"東の1", "東の1"},
    };
    for (const auto& c : cases) EXPECT_EQ(U(FoldHyphens(J(c.written))), c.folded) << c.written;
}

TEST(SplitPoBoxNote, TheBoxAfterAnAddressAsTheDataAndPeopleWriteIt) {
    struct Case {
        const char* written;
        const char* before;
        std::vector<std::string> numbers;  // empty: no box
    } cases[] = {
        {"中央通１丁目２－３（盛岡中央郵便局私書箱第５号）",
         "中央通１丁目２－３盛岡中央郵便局",
         {"5"}},
        {"中央通1-2-3 盛岡中央郵便局　私書箱 5号", "中央通1-2-3盛岡中央郵便局", {"5"}},
        {"中央通1-2-3(私書箱５)", "中央通1-2-3", {"5"}},
        {"盛岡中央郵便局私書箱第１２０号", "盛岡中央郵便局", {"120"}},
        {"築地（晴海郵便局私書箱第１７２・３０２号）", "築地晴海郵便局", {"172", "302"}},
        // A second box of the same business, with its post office.
        {"東３線（上士幌郵便局私書箱第１号）（上士幌郵便局私書箱第２号）",
         "東３線上士幌郵便局",
         {"1", "2"}},
        // No box: 私書箱 without a number, text after the box, a number between two boxes.
        {"中央通１丁目（私書箱）", "", {}},
        {"中央通１丁目私書箱５号室", "", {}},
        {"私書箱１号２番私書箱３号", "", {}},
        {"中央通１丁目２－３", "", {}},
    };
    for (const auto& c : cases) {
        PoBoxNote note = SplitPoBoxNote(J(c.written));
        EXPECT_EQ(U(note.before), c.before) << c.written;
        EXPECT_EQ(note.numbers, c.numbers) << c.written;
    }
}

TEST(StreetDirections, SplitBeforeTheTownNameAndCompareInOneForm) {
    struct Case {
        const char* written;
        const char* directions;
        const char* rest;
    } cases[] = {
        {"御幸町通押小路西入亀屋町", "御幸町通押小路西入", "亀屋町"},
        {"烏丸通三条下ル饅頭屋町５９５", "烏丸通三条下ル", "饅頭屋町５９５"},
        {"河原町通四条上がる米屋町", "河原町通四条上がる", "米屋町"},
        // The last direction word ends the directions.
        {"寺町通二条下る東入榎木町", "寺町通二条下る東入", "榎木町"},
        // Nothing after the directions, no directions, too short to be directions.
        {"亀屋町御幸町通押小路西入", "", ""},
        {"亀屋町", "", ""},
        {"西入町", "", ""},
    };
    for (const auto& c : cases) {
        StreetDirections d = SplitStreetDirections(J(c.written));
        EXPECT_EQ(U(d.directions), c.directions) << c.written;
        EXPECT_EQ(U(d.rest), c.rest) << c.written;
    }
    // Written with or without 通, with る/ル/がる, with kanji numerals: one form.
    for (const char* same : {"御幸町押小路西入ル", "御幸町通押小路西入る", "御幸町通押小路西入"})
        EXPECT_EQ(NormalDirections(J(same)), NormalDirections(J("御幸町通押小路西入"))) << same;
    EXPECT_EQ(NormalDirections(J("烏丸通三条上がる")), NormalDirections(J("烏丸通三条上る")));
    EXPECT_NE(NormalDirections(J("御幸町通押小路西入")), NormalDirections(J("御幸町通押小路東入")));
    EXPECT_NE(NormalDirections(J("烏丸通三条上る")), NormalDirections(J("烏丸通三条下る")));
}

}  // namespace
}  // namespace zelmora::address
