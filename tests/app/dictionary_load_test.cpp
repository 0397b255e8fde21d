// The program's window reads its dictionary once it is first drawn: nothing is read before,
// the lists are filled after, and input that comes before the drawing gets the reading first.

#include <gtest/gtest.h>

#include <cstdio>

#include "dictionary/mapped_file.h"
#include "window_fixture.h"

namespace zelmora::test {

class DeferredLoadTest : public WindowTest {
  protected:
    // The window as the program opens it: built, not yet shown.
    void Build(bool business = true) {
        BuildFixtureDictionaries(dir, GeneralLines(),
                                 business ? BusinessLines() : std::vector<std::string>{});
        window = std::make_unique<app::TfrmZLMR>(session, settings::TReg(dir.File("registry")),
                                                 nullptr, app::DictionaryLoad::AfterFirstPaint);
    }
    bool Read() const { return session.files->Version() > 0; }
    int Prefectures() const { return Window<app::TChoiceList>("lstKen")->count(); }
};

TEST_F(DeferredLoadTest, NothingIsReadUntilTheWindowIsDrawnThenTheListsAreFilled) {
    Build();
    EXPECT_FALSE(Read());
    EXPECT_EQ(Prefectures(), 0);
    // What the first drawing shows comes from the files' presence alone.
    EXPECT_TRUE(Window<QCheckBox>("cbFJigyosho")->isEnabled());
    EXPECT_TRUE(Window<QCheckBox>("cbFJigyosho")->isChecked());
    EXPECT_TRUE(Window<QTabWidget>("PageControl1")->isEnabled());
    window->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Prefectures() == 2; }, 10000));
    EXPECT_TRUE(Read());
    EXPECT_EQ(Window<QComboBox>("cmbKen")->count(), 3);  // (全都道府県), 北海道, 東京都
    EXPECT_TRUE(Messages().empty());
    TypePostal("100");
    EXPECT_EQ(window->Count(), 5);
}

// A key or a click that comes before the first drawing is handled on the dictionary read.
TEST_F(DeferredLoadTest, InputBeforeTheFirstDrawingIsHandledAfterTheReading) {
    struct Case {
        const char* name;
        bool click;
    } cases[] = {{"key", false}, {"click", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build();
        window->show();  // no event handled yet: not drawn
        ASSERT_FALSE(Read());
        if (c.click)
            QTest::mouseClick(Window<app::TPostalEdit>("txtYubin"), Qt::LeftButton);
        else
            QTest::keyClicks(Window<app::TPostalEdit>("txtYubin"), "1");
        EXPECT_TRUE(Read());
        EXPECT_EQ(Prefectures(), 2);
        window.reset();
        session = dictionary::Session();
        session.folder = dir.Path();
    }
}

// The files may change between the window's creation and its reading: what the window
// allows follows the files read.
TEST_F(DeferredLoadTest, ABusinessDictionaryRemovedBeforeTheReadingIsNoLongerOffered) {
    Build();
    ASSERT_TRUE(Window<QCheckBox>("cbFJigyosho")->isEnabled());
    for (const char* name : {"AddressJ.DAT", "IdxYubJ.IDX", "IdxCityJ.IDX", "IdxKenJ.IDX"})
        std::remove(dir.File(name).c_str());
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Read(); }, 10000));
    EXPECT_FALSE(Window<QCheckBox>("cbFJigyosho")->isEnabled());
    EXPECT_FALSE(Window<QCheckBox>("cbFJigyosho")->isChecked());
    EXPECT_FALSE(session.businessEnabled);
    TypePostal("100");
    EXPECT_EQ(window->Count(), 3);
}

}  // namespace zelmora::test
