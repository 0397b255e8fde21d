/*
 * Builds the shared fixtures for the line-macro tests. BuildSmallDictionaries passes a handful of
 * general rows, and optionally four business rows, to BuildFixtureDictionaries. RecordingMsgBox
 * wraps SilentProgress: it keeps every text it is shown, converted from CP932 to UTF-8, and
 * presses cancel when a text ends in "=" followed by cancelAt. RuntimeFixture points the program
 * folder and its session at one temp dir, and Runtime then builds a TYMacro over that session, the
 * in-memory clipboard and the recording progress window. Messages and TemporaryFiles read back,
 * after a run, what the fake dialogs showed and which "__#" files are left in the folder.
 */
#include "linemacro_fixture.h"

#include <dirent.h>

#include "files/program_folder.h"
#include "text/encoding.h"

namespace zelmora::linemacro::test {

using zelmora::test::JigyosyoLine;
using zelmora::test::KenAllLine;

// The general rows include a catch-all row for each city, towns with parenthesised ranges, one
// town that begins another town's name (旭ケ丘 and 旭ケ丘東), and one code shared by two towns, so that
// lookups can answer with a single entry or with several.
void BuildSmallDictionaries(const TempDir& dir, bool business) {
    std::vector<std::string> kenAll = {
        KenAllLine("0600000", "北海道", "札幌市中央区", "以下に掲載がない場合", "ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ",
                   "ｲｶﾆｹｲｻｲｶﾞﾅｲﾊﾞｱｲ"),
        KenAllLine("0600042", "北海道", "札幌市中央区", "大通西（１～１９丁目）", "ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ",
                   "ｵｵﾄﾞｵﾘﾆｼ(1-19ﾁｮｳﾒ)"),
        KenAllLine("0640820", "北海道", "札幌市中央区", "大通西（２０～２８丁目）", "ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ",
                   "ｵｵﾄﾞｵﾘﾆｼ(20-28ﾁｮｳﾒ)"),
        KenAllLine("0640941", "北海道", "札幌市中央区", "旭ケ丘", "ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ", "ｱｻﾋｶﾞｵｶ"),
        KenAllLine("0640942", "北海道", "札幌市中央区", "旭ケ丘東", "ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ", "ｱｻﾋｶﾞｵｶﾋｶﾞｼ"),
        KenAllLine("0640943", "北海道", "札幌市中央区", "伏見", "ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ", "ﾌｼﾐ"),
        // two towns under one code
        KenAllLine("0640946", "北海道", "札幌市中央区", "双子山", "ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ", "ﾌﾀｺﾞﾔﾏ"),
        KenAllLine("0640946", "北海道", "札幌市中央区", "円山西町", "ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ", "ﾏﾙﾔﾏﾆｼﾏﾁ"),
        KenAllLine("1000000", "東京都", "千代田区", "以下に掲載がない場合", "ﾁﾖﾀﾞｸ",
                   "ｲｶﾆｹｲｻｲｶﾞﾅｲﾊﾞｱｲ"),
        KenAllLine("1000001", "東京都", "千代田区", "千代田", "ﾁﾖﾀﾞｸ", "ﾁﾖﾀﾞ"),
        KenAllLine("1000004", "東京都", "千代田区", "大手町（次のビルを除く）", "ﾁﾖﾀﾞｸ",
                   "ｵｵﾃﾏﾁ(ﾂｷﾞﾉﾋﾞﾙｦﾉｿﾞｸ)"),
        KenAllLine("2260000", "神奈川県", "横浜市緑区", "以下に掲載がない場合", "ﾖｺﾊﾏｼﾐﾄﾞﾘｸ",
                   "ｲｶﾆｹｲｻｲｶﾞﾅｲﾊﾞｱｲ"),
        KenAllLine("2260025", "神奈川県", "横浜市緑区", "十日市場町", "ﾖｺﾊﾏｼﾐﾄﾞﾘｸ", "ﾄｵｶｲﾁﾊﾞﾁｮｳ"),
        KenAllLine("2260026", "神奈川県", "横浜市緑区", "長津田町", "ﾖｺﾊﾏｼﾐﾄﾞﾘｸ", "ﾅｶﾞﾂﾀﾁｮｳ"),
    };
    // Stays empty when business is false, so BuildFixtureDictionaries receives an empty business
    // list.
    std::vector<std::string> jigyosyo;
    if (business)
        jigyosyo = {
            JigyosyoLine("0608601", "北海道", "札幌市中央区", "大通西", "５丁目", "見本物産　本社",
                         "ﾐﾎﾝﾌﾞｯｻﾝ"),
            JigyosyoLine("0608602", "北海道", "札幌市中央区", "大通西", "６丁目",
                         "見本物産　札幌支店", "ﾐﾎﾝﾌﾞｯｻﾝ ｻｯﾎﾟﾛｼﾃﾝ"),
            JigyosyoLine("1008111", "東京都", "千代田区", "大手町", "２丁目３－４",
                         "ゼルモラ銀行　本店", "ｾﾞﾙﾓﾗｷﾞﾝｺｳ ﾎﾝﾃﾝ"),
            JigyosyoLine("2268501", "神奈川県", "横浜市緑区", "十日市場町", "８００－１",
                         "みどり電機　株式会社", "ﾐﾄﾞﾘﾃﾞﾝｷ"),
        };
    zelmora::test::BuildFixtureDictionaries(dir, kenAll, jigyosyo);
}

// Every line gets a CR LF, including the last, and an empty vector gives "". For example, {"a",
// "b"} becomes "a\r\nb\r\n".
std::string CrLfLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += line + "\r\n";
    return out;
}

// The base is called first so that whatever SilentProgress does on Show still happens. The text
// recorded here is always the first entry of texts after a Show.
void RecordingMsgBox::Show(const std::string& text, bool withCancel, int pinLeft, int pinTop) {
    SilentProgress::Show(text, withCancel, pinLeft, pinTop);
    texts.push_back(text::SjisToUtf8(text));
    visible = true;
    cancelButton = withCancel;
    left = pinLeft;
    top = pinTop;
}

void RecordingMsgBox::SetText(const std::string& text) {
    SilentProgress::SetText(text);
    texts.push_back(text::SjisToUtf8(text));
    // The check is a suffix test on "=" + cancelAt. With cancelAt 20, "…処理済み行数=20" matches but
    // "…=2" does not. A cancelAt of 0 turns cancelling off, and the size check keeps compare from
    // starting before the text when the text is shorter than the suffix.
    std::string count = "=" + std::to_string(cancelAt);
    if (cancelAt > 0 && texts.back().size() >= count.size() &&
        texts.back().compare(texts.back().size() - count.size(), count.size(), count) == 0)
        Cancel();
}

// The program folder is set to the temp dir, so EXEPATH and the "Macro" subfolder both resolve
// inside it. With dictionaries false, the folder starts empty.
RuntimeFixture::RuntimeFixture(bool dictionaries) {
    if (dictionaries) BuildSmallDictionaries(dir);
    files::SetProgramFolder(dir.Path());
    session.folder = dir.Path();
}

// Each call makes a new TYMacro over the same session, clipboard and progress window, so a test
// can start a fresh run while what earlier runs recorded is still kept.
std::unique_ptr<TYMacro> RuntimeFixture::Runtime() {
    return std::make_unique<TYMacro>(session, clipboard, progress);
}

std::vector<std::string> RuntimeFixture::Messages() const {
    std::vector<std::string> texts;
    for (const auto& m : dialogs.messages) texts.push_back(text::SjisToUtf8(m.text));
    return texts;
}

std::vector<std::string> RuntimeFixture::TemporaryFiles() const {
    std::vector<std::string> names;
    // If the folder cannot be opened, the list comes back empty. The "." and ".." entries never
    // pass the prefix test, and rfind with position 0 only checks the start of the name.
    DIR* d = opendir(dir.Path().c_str());
    if (!d) return names;
    while (dirent* e = readdir(d))
        if (std::string(e->d_name).rfind("__#", 0) == 0) names.push_back(e->d_name);
    closedir(d);
    return names;
}

}  // namespace zelmora::linemacro::test
