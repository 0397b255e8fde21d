// Whole written addresses looked up in dictionaries built from the published data in
// ../shared/data, with the default rule files. Skipped when the data is not there.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "address/address_parts.h"
#include "address/whole_address_search.h"
#include "address/written_forms.h"
#include "dictionary/builder.h"
#include "dictionary/records.h"
#include "dictionary/session.h"
#include "platform/progress.h"
#include "settings/rule_files.h"
#include "support/real_data.h"
#include "text/encoding.h"
#include "text/fields.h"
#include "text/sjis.h"

namespace zelmora::address {
namespace {

// The dictionaries are built once for the whole suite and shared by every test. When the published
// data cannot be found, the suite keeps a null pointer and each test skips.
class RealDataWholeAddress : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        real = test::BuildRealDictionaries(true);
        // The default rule files must be in the folder before any test's SetUp loads the rule set
        // from it.
        if (real) settings::InstallDefaultRuleFiles(real->dir.Path());
    }
    // The shared dictionaries are released once every test of the suite has run.
    static void TearDownTestSuite() { real.reset(); }
    // This check has to come first: a skipped test must not touch the null pointer.
    void SetUp() override {
        if (!real) GTEST_SKIP() << "published data not found";
        session.folder = real->dir.Path();
        dictionary::LoadDictionarySession(session);
        // The rules are read from the same folder the session was just pointed at.
        rules = settings::LoadRuleSet(session.folder);
    }
    // Every distinct code of the rows, in row order, separated by blanks.
    std::string Codes(const char* address, DictionarySelection selection) {
        // The address is split into prefecture, city and remainder first, and only then do the
        // rows get matched against the remainder.
        AddressHead head = SearchHead(session, rules, text::J(address));
        std::string codes;
        for (const auto& row : WholeAddressRows(session, rules, head.prefecture, head.city,
                                                head.remainder, selection)) {
            // GetField counts from one here: field 1 is the key and field 2 is the code, for
            // example "060-0042".
            std::string code = text::GetField(row, "\t", 2);
            // Each code is kept only once, in first-seen order. For example, rows with 060-0042,
            // 060-0042 and 064-0820 give "060-0042 064-0820".
            if (codes.find(code) == std::string::npos) codes += (codes.empty() ? "" : " ") + code;
        }
        return codes;
    }

    static std::unique_ptr<test::RealDictionaries> real;
    dictionary::Session session;
    settings::RuleSet rules;
};

// The out-of-class definition of the static pointer that the whole suite shares.
std::unique_ptr<test::RealDictionaries> RealDataWholeAddress::real;

// Every case is searched in the general dictionary only, and the form names the kind of writing
// the case stands for.
TEST_F(RealDataWholeAddress, EachNotationFormGivesTheCodeOfTheData) {
    struct Case {
        const char* address;
        const char* codes;
        const char* form;
    } cases[] = {
        {"北海道札幌市中央区大通西５丁目３", "060-0042", "range of 丁目"},
        {"北海道札幌市中央区大通西5-3", "060-0042", "half-width, block words as hyphens"},
        {"北海道　札幌市中央区 大通西２０丁目", "064-0820", "blanks between the parts"},
        {"北海道札幌市中央区", "060-0000", "city alone: catch-all code"},
        {"東京都利島村", "100-0301", "一円 village"},
        {"東京都利島村１２３", "100-0301", "一円 village with a number"},
        {"長野県岡谷市1234", "394-0091", "number right after the city"},
        {"東京都千代田区丸の内１丁目", "100-0005", "plain town"},
        {"中央区銀座1-2-3", "104-0061", "no prefecture"},
        {"秋田県秋田市泉", "010-0816", "city contained in another (北秋田市)"},
        {"神奈川県横浜市緑区十日市場", "226-0025", "町 left out"},
        {"神奈川県横浜市西区みなとみらいランドマークタワー10階", "220-8110", "building floor"},
        {"東京都豊島区東池袋サンシャイン６０　４５階", "170-6045",
         "number in the name before a group"},
        {"北海道旭川市東光１条", "078-8341", "shorter name 東 in the same city"},
        {"北海道旭川市１０条通２０丁目", "078-8220", "name that begins with a number"},
        {"岩手県和賀郡西和賀町野々宿61地割", "029-5522", "range whose end repeats the name"},
        {"岩手県和賀郡西和賀町樺沢１７地割", "029-5502", "list whose members repeat the name"},
        {"岩手県九戸郡洋野町種市第５地割宿戸", "028-7902", "name that is a range"},
        {"新潟県十日町市新座第４", "948-0011", "list with a left-out prefix (repeat notation)"},
        {"新潟県上越市大豆４の４", "942-0083", "list joined with ・ (repeat notation)"},
        {"岩手県岩手郡葛巻町葛巻第41地割1", "028-5102", "range of 地割 with an exclusion"},
        {"岩手県岩手郡葛巻町葛巻第40地割57番地125", "028-5402", "the excluded block: その他"},
        {"兵庫県宝塚市切畑長尾山5", "665-0808", "sub-list その他"},
        {"東京都港区六本木六本木ヒルズ森タワー５３階", "106-6153", "Tokyo ward, building"},
        // Forms that people write and the data does not.
        {"京都府京都市中京区御幸町通押小路西入亀屋町", "604-0941", "Kyoto street directions"},
        {"北海道札幌市中央区大通西五丁目３", "060-0042", "kanji numerals in the blocks"},
        {"北海道札幌市中央区北4条西5丁目", "060-0004", "digits where the data has kanji"},
        {"東京都西多摩郡奥多摩町梅沢", "198-0103", "variant kanji (梅澤)"},
        {"青森県三戸郡五戸町古館", "039-1513", "variant kanji (古舘)"},
        {"埼玉県さいたま市見沼区新右エ門新田", "337-0045", "small kana (新右ェ門新田)"},
        {"北海道桧山郡江差町砂川", "043-0065", "variant kanji in the county (檜山郡)"},
        {"熊本県熊本市北区竜田陳内", "861-8005", "variant kanji from Unicode's data (龍田陳内)"},
        {"青森県弘前市大字境関字西田３４－２", "036-8076", "大字 and 字 the data does not write"},
        {"茨城県つくば市大字大白硲", "305-0845", "大字 before a town, not the town 大"},
        {"東京都渋谷区渋谷スクランブルスクエア２０階", "150-6120",
         "building whose name repeats the town's, written once"},
        {"東京都新宿区西新宿アイランドタワー３階", "163-1303",
         "building whose name repeats the town's end, written once"},
        {"北海道石狩市浜益区川下", "061-3106", "renamed town: the ward's 区 dropped"},
        {"岩手県花巻市二枚橋大通り", "025-0314", "町 at the join left out (二枚橋町大通り)"},
        {"東京都千代田区一番町", "102-0082", "name with a numeral"},
        {"東京都千代田区九段北１", "102-0073", "name with a numeral"},
        {"東京都新宿区四谷１", "160-0004", "name with a numeral"},
        {"静岡県浜松市庄内町", "431-1208", "ward left out"},
        {"静岡県浜松市西区庄内町", "431-1208", "ward of before 2024"},
        {"北海道札幌市大通西５丁目", "060-0042", "ward left out"},
        {"東京都港区六本木６丁目１０－１六本木ヒルズ森タワー３８階", "106-6138",
         "building after blocks"},
        {"神奈川県横浜市西区みなとみらい２－３－１クイーンズタワーＡ２階", "220-6002",
         "building after blocks"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Codes(c.address, DictionarySelection::General), c.codes)
            << c.form << ": " << c.address;
}

// These addresses are searched in the business dictionary only, where each office has a code of
// its own.
TEST_F(RealDataWholeAddress, BusinessAddressesGiveTheirOwnCode) {
    struct Case {
        const char* address;
        const char* codes;
    } cases[] = {
        {"東京都品川区西五反田４丁目３２－１", "141-8623"},
        {"千葉県千葉市中央区青葉町９５５－２", "260-8682"},
        {"山梨県南巨摩郡身延町下山２７９", "409-2598"},
        // PO boxes as people write them; floors with ～ in the building part.
        {"北海道札幌市中央区北一条西9-1-5 札幌中央郵便局私書箱29号", "060-8703"},
        {"東京都千代田区大手町１丁目７ー２ 銀座郵便局 私書箱246号", "100-8649"},
        {"三重県四日市市四日市郵便局私書箱第３５号", "510-8651"},
        // The post office renamed since (にほんばし蔵前郵便局 in the data).
        {"東京都中央区日本橋室町２丁目２番１号（日本橋郵便局私書箱第１３号）", "103-8653"},
        {"大阪府大阪市北区梅田３－１－１（１０Ｆ～１６Ｆ）", "530-8373"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Codes(c.address, DictionarySelection::Business), c.codes) << c.address;
}

// The split keeps its own rules; the ward-less search is the matcher's.
TEST_F(RealDataWholeAddress, SplitKeepsTheWholeText) {
    // SplitAddressHead moves only a city it finds whole; otherwise the text goes into the
    // remainder. SearchHead can also drop an unknown ward, so 横浜市保土谷区桜ケ丘 searches as city 横浜市 with
    // remainder 桜ケ丘.
    struct Case {
        const char *address, *split, *searched;
    } cases[] = {
        {"北海道札幌市", "北海道||札幌市", "北海道|札幌市|"},
        // The ward is found through the city rules (ヶ as ケ), never dropped.
        {"神奈川県横浜市保土ヶ谷区桜ケ丘", "神奈川県|横浜市保土ケ谷区|桜ケ丘",
         "神奈川県|横浜市保土ケ谷区|桜ケ丘"},
        {"神奈川県横浜市保土谷区桜ケ丘", "神奈川県||横浜市保土谷区桜ケ丘",
         "神奈川県|横浜市|桜ケ丘"},
        {"北海道札幌市中央区北一条西", "北海道|札幌市中央区|北一条西",
         "北海道|札幌市中央区|北一条西"},
    };
    // The three parts are joined with "|" and turned into UTF-8 so they compare with the literals.
    auto joined = [](const AddressHead& h) {
        return text::SjisToUtf8(h.prefecture + "|" + h.city + "|" + h.remainder);
    };
    for (const auto& c : cases) {
        EXPECT_EQ(joined(SplitAddressHead(session, rules, text::J(c.address))), c.split);
        EXPECT_EQ(joined(SearchHead(session, rules, text::J(c.address))), c.searched);
    }
}

// Folding the variant characters never makes two town names of one city, two cities of one
// prefecture or two prefectures equal: each stays a second comparison that the data's own
// spelling never reaches.
TEST_F(RealDataWholeAddress, VariantFoldingKeepsTheDatasNamesApart) {
    // Address.DAT is read as raw fixed-size general records. A town longer than one chunk
    // continues over the number of records given in the first record's chunk count.
    std::string bytes = real->dir.Read("Address.DAT");
    std::map<std::string, std::set<std::string>> townsOfCity, citiesOfPrefecture;
    std::set<std::string> prefectures;
    // The condition stops the loop at any trailing bytes too short to be a whole record.
    for (size_t at = 0; at + dictionary::GeneralRecord::kSize <= bytes.size();) {
        const char* r = bytes.data() + at;
        // A count of zero or less is taken as 1. Without that the inner loop would not run, `at`
        // would never move, and the outer loop would never end.
        int count = std::max(
            1, static_cast<int>(dictionary::GetInt32(r + dictionary::GeneralRecord::kChunkCount)));
        // The prefecture (8 bytes) and the city (22 bytes) are taken from the first record of the
        // group only.
        std::string prefecture = dictionary::GetText(r + dictionary::GeneralRecord::kPrefecture, 8);
        std::string city = dictionary::GetText(r + dictionary::GeneralRecord::kCity, 22), town;
        // The inner loop also stops at the end of the file, even if the count asks for more
        // records.
        for (int k = 0; k < count && at + dictionary::GeneralRecord::kSize <= bytes.size(); ++k) {
            // Each 20-byte chunk is trimmed of blanks before it is joined, so padding never ends
            // up inside the town name.
            town += text::TrimBlanks(
                std::string_view(bytes.data() + at + dictionary::GeneralRecord::kTownChunk, 20));
            at += dictionary::GeneralRecord::kSize;
        }
        // The first part's base of the split town field is the name compared, not the whole field.
        townsOfCity[prefecture + city].insert(
            SplitTownField(town, "", DictionaryKind::General)[0].base);
        citiesOfPrefecture[prefecture].insert(city);
        prefectures.insert(prefecture);
    }
    // The map holds the first name seen for each folded form. If a second name folds to the same
    // form, emplace fails and both names are reported.
    auto apart = [](const std::string& where, const std::set<std::string>& names) {
        std::map<std::string, std::string> seen;
        for (const auto& name : names) {
            auto [it, fresh] = seen.emplace(FoldVariantCharacters(name), name);
            EXPECT_TRUE(fresh) << text::SjisToUtf8(where) << ": " << text::SjisToUtf8(it->second)
                               << " and " << text::SjisToUtf8(name) << " fold to one name";
        }
    };
    for (const auto& [city, towns] : townsOfCity) apart(city, towns);
    for (const auto& [prefecture, cities] : citiesOfPrefecture) apart(prefecture, cities);
    // All prefectures are checked together as one group, under an empty label.
    apart("", prefectures);
}

}  // namespace
}  // namespace zelmora::address
