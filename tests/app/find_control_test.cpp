// The lookup the window tests rely on: a wrong name must fail the test, never hand back
// some other control.

#include "find_control.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace zelmora::test {

TEST(ControlLookup, FindsTheNamedControlAtAnyDepthAndFailsOnWhatIsNotThere) {
    QWidget form;
    auto* page = new QWidget(&form);
    auto* field = new QLineEdit(page);
    field->setObjectName("edAddress");
    auto* label = new QLabel(&form);
    label->setObjectName("lbCity");
    for (const char* twin : {"Label1", "Label1"}) (new QLabel(page))->setObjectName(twin);

    EXPECT_EQ(Control<QLineEdit>(&form, "edAddress"), field);
    EXPECT_EQ(Control<QWidget>(&form, "lbCity"), label);  // a base type will do

    struct Case {
        const char* name;
        const char* message;
    };
    for (const Case& c :
         {Case{"edCity", "no control named edCity"}, Case{"Label1", "2 controls named Label1"},
          Case{"lbCity", "the control lbCity is a QLabel"}}) {
        QLineEdit* found = nullptr;
        EXPECT_NONFATAL_FAILURE(found = Control<QLineEdit>(&form, c.name), c.message);
        EXPECT_EQ(found, nullptr) << c.name;
    }
}

}  // namespace zelmora::test
