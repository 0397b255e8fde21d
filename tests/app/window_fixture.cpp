/*
 * Main-window tests are set up here on a small dictionary built in a temporary folder. SetUp
 * points the program folder and session at that folder and installs fake dialogs and an in-memory
 * clipboard. Open then builds the dictionaries, writes the configuration files and shows the
 * window. The helpers drive the window's controls as a user would. TearDown destroys the window
 * while the fakes are still installed, then removes them.
 */
#include "window_fixture.h"

#include "app/qt_services/platform_services.h"
#include "files/program_folder.h"
#include "text/encoding.h"

namespace zelmora::test {

// Five KEN_ALL rows: two Sapporo codes under prefix 060 and three Chiyoda codes under prefix 100.
std::vector<std::string> GeneralLines() {
    return {
        KenAllLine("0600000", "北海道", "札幌市中央区", "以下に掲載がない場合", "ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ",
                   "ｲｶﾆｹｲｻｲｶﾞﾅｲﾊﾞｱｲ"),
        KenAllLine("0600042", "北海道", "札幌市中央区", "大通西（１～１９丁目）", "ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ",
                   "ｵｵﾄﾞｵﾘﾆｼ(1-19ﾁｮｳﾒ)"),
        KenAllLine("1000001", "東京都", "千代田区", "千代田", "ﾁﾖﾀﾞｸ", "ﾁﾖﾀﾞ"),
        KenAllLine("1000002", "東京都", "千代田区", "皇居外苑", "ﾁﾖﾀﾞｸ", "ｺｳｷｮｶﾞｲｴﾝ"),
        KenAllLine("1000005", "東京都", "千代田区", "丸の内", "ﾁﾖﾀﾞｸ", "ﾏﾙﾉｳﾁ"),
    };
}

// Three business rows; 1000001 is also a general code, so a lookup on it finds entries in both
// dictionaries.
std::vector<std::string> BusinessLines() {
    return {
        JigyosyoLine("0608588", "北海道", "札幌市中央区", "北三条西", "６丁目", "北海道庁",
                     "ﾎﾂｶｲﾄﾞｳﾁﾖｳ"),
        JigyosyoLine("1000001", "東京都", "千代田区", "千代田", "１－２", "千代田商事",
                     "ﾁﾖﾀﾞｼﾖｳｼﾞ"),
        JigyosyoLine("1008111", "東京都", "千代田区", "千代田", "１－１", "宮内庁", "ｸﾅｲﾁﾖｳ"),
    };
}

void WindowTest::SetUp() {
    files::SetProgramFolder(dir.Path());
    session.folder = dir.Path();
    scopedDialogs = std::make_unique<platform::ScopedDialogs>(dialogs);
    app::SetCurrentClipboard(&clipboard);
}

void WindowTest::TearDown() {
    window.reset();
    app::SetCurrentClipboard(nullptr);
    scopedDialogs.reset();
}

// ZELMO.INI is written only when ini is non-empty. ZELMOCP1.CFG is always written, as an empty
// file when omit is empty. A window that fails to become active is only reported, and the test
// goes on.
void WindowTest::Open(bool business, const std::string& ini, const std::string& omit) {
    BuildFixtureDictionaries(dir, GeneralLines(),
                             business ? BusinessLines() : std::vector<std::string>{});
    if (!ini.empty()) dir.Write("ZELMO.INI", Sjis(ini));
    dir.Write("ZELMOCP1.CFG", Sjis(omit));
    window = std::make_unique<app::TfrmZLMR>(session, settings::TReg(dir.File("registry")));
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
}

// Each character is sent as its own key event, so the field reacts keystroke by keystroke; '\b'
// becomes a Backspace key.
void WindowTest::TypePostal(const std::string& keys) {
    Window<app::TPostalEdit>("txtYubin")->setFocus();
    for (char key : keys) {
        if (key == '\b')
            QTest::keyClick(Window<app::TPostalEdit>("txtYubin"), Qt::Key_Backspace);
        else
            QTest::keyClicks(Window<app::TPostalEdit>("txtYubin"), QString(QChar(key)));
    }
}

// A failed ASSERT here returns from this helper only; the calling test keeps running.
void WindowTest::ClickItem(QListWidget* list, int row) {
    ASSERT_LT(row, list->count());
    QRect item = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
}

// Selects the first row whose code matches; if none matches, a non-fatal failure is recorded and
// the selection is left as it was.
void WindowTest::SelectRow(const std::string& code) {
    const auto& rows = Window<app::TResultGrid>("GR1")->Rows();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].code != code) continue;
        Window<app::TResultGrid>("GR1")->setCurrentIndex(
            Window<app::TResultGrid>("GR1")->Model()->index(static_cast<int>(i), 0));
        return;
    }
    ADD_FAILURE() << "no row " << code;
}

std::string WindowTest::Utf8(const std::string& sjis) const {
    return text::SjisToUtf8(sjis);
}

// The fake dialogs record texts in Shift JIS; each is converted through Utf8, in the order they
// were shown.
std::vector<std::string> WindowTest::Messages() const {
    std::vector<std::string> texts;
    for (const auto& shown : dialogs.messages) texts.push_back(Utf8(shown.text));
    return texts;
}

}  // namespace zelmora::test
