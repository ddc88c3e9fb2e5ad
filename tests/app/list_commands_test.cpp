// Removing items, clearing the list and loading the samples through the window.
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "filelist/sample_files.h"
#include "form1_fixture.h"

namespace tabulon::test {
namespace {

// Every test starts from the window with a, b and c listed at positions 1 to 3.
class ListCommandsTest : public Form1Test {
protected:
    ListCommandsTest() {
        Start();
        ListFiles({"/data/a.csv", "/data/b.csv", "/data/c.csv"});
    }

    void DoubleClickOn(int position) {
        // Positions count from 1 and model rows from 0, hence the minus one. The double-click goes
        // to the viewport, which receives the view's mouse events, at the row's centre.
        const QRect item = List().visualRect(List().model()->index(position - 1, 0));
        QTest::mouseDClick(List().viewport(), Qt::LeftButton, {}, item.center());
    }
};

// Shift+Delete removes b, Backspace removes nothing, and Ctrl+Alt+Delete removes a, the entry
// selected at position 1. None of them shows a message box.
TEST_F(ListCommandsTest, shouldRemoveTheSelectedItemOnDeleteWithOrWithoutModifiers) {
    List().SelectItem(2);
    QTest::keyClick(&List(), Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(Listed(),
              QStringList({QStringLiteral("/data/a.csv"), QStringLiteral("/data/c.csv")}));
    List().SelectItem(1);
    QTest::keyClick(&List(), Qt::Key_Backspace);
    EXPECT_EQ(List().Count(), 2);
    QTest::keyClick(&List(), Qt::Key_Delete, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(Listed(), QStringList({QStringLiteral("/data/c.csv")}));
    EXPECT_TRUE(desktop_.boxes.empty());
}

TEST_F(ListCommandsTest, shouldRemoveTheDoubleClickedItem) {
    DoubleClickOn(3);
    EXPECT_EQ(Listed(),
              QStringList({QStringLiteral("/data/a.csv"), QStringLiteral("/data/b.csv")}));
}

TEST_F(ListCommandsTest, shouldDoNothingOnAnEmptyList) {
    // PushButton5 clears the list. A Delete and a double-click on empty viewport space must then
    // neither change the count nor show a box.
    Click("PushButton5");
    EXPECT_EQ(List().Count(), 0);
    QTest::keyClick(&List(), Qt::Key_Delete);
    QTest::mouseDClick(List().viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(List().Count(), 0);
    EXPECT_TRUE(desktop_.boxes.empty());
}

TEST_F(ListCommandsTest, shouldLeaveTheListAloneWhileTheWindowShowsTheHourglass) {
    // While the pointer is the hourglass, Delete, the double-click and PushButton5 all leave the
    // three entries in place. Once the default pointer is back, PushButton5 clears again.
    form_->SetMousePointer(Form1::kHourglass);
    List().SelectItem(1);
    QTest::keyClick(&List(), Qt::Key_Delete);
    DoubleClickOn(1);
    Click("PushButton5");
    EXPECT_EQ(List().Count(), 3);
    form_->SetMousePointer(Form1::kDefaultPointer);
    Click("PushButton5");
    EXPECT_EQ(List().Count(), 0);
    EXPECT_TRUE(desktop_.boxes.empty());
}

TEST_F(ListCommandsTest, shouldLoadTheSamplesOnceAndSelectComma) {
    // Option2 is checked first so that the switch to Option1 can be seen.
    Get<QRadioButton>("Option2").click();
    Click("PushButton3");
    Click("PushButton3");
    // Three entries plus two samples: the second click asks the question again but adds no
    // duplicates.
    EXPECT_EQ(List().Count(), 5);
    // The fixture's three entries come first. The samples are sorted because their order is not
    // what is checked.
    QStringList samples = Listed().mid(3);
    samples.sort();
    EXPECT_EQ(samples,
              QStringList({QString::fromStdString(test::Below(program_, "Samples/grid.csv")),
                           QString::fromStdString(test::Below(program_, "Samples/ragged.csv"))}));
    EXPECT_EQ(desktop_.Texts(), QStringList({kOpenSamplesQuestion, kOpenSamplesQuestion}));
    EXPECT_TRUE(desktop_.opened.empty());
    EXPECT_TRUE(Get<QRadioButton>("Option1").isChecked());
    EXPECT_FALSE(Get<QLineEdit>("Text2").isEnabled());
    EXPECT_EQ(Stored("Delimiter"), QStringLiteral("1"));
}

TEST_F(ListCommandsTest, shouldStoreTheOptionsAndTextsAsTheyChange) {
    Get<QRadioButton>("Option5").click();
    EXPECT_EQ(Stored("Delimiter"), QStringLiteral("3"));
    EXPECT_TRUE(Get<QLineEdit>("Text2").isEnabled());
    auto& text2 = Get<QLineEdit>("Text2");
    text2.clear();
    // Each edit is stored at once, and an empty text is stored as an empty value.
    EXPECT_EQ(Stored("Text2"), QString());
    QTest::keyClicks(&text2, QStringLiteral(" ;"));
    // Typed keys are stored exactly as typed, the leading space included.
    EXPECT_EQ(Stored("Text2"), QStringLiteral(" ;"));
    Get<QRadioButton>("Option2").click();
    EXPECT_EQ(Stored("Delimiter"), QStringLiteral("2"));
    EXPECT_FALSE(text2.isEnabled());
    // A disabled Text2 keeps its text.
    EXPECT_EQ(text2.text(), QStringLiteral(" ;"));  // kept for the next "Other"
    auto& text1 = Get<QLineEdit>("Text1");
    text1.clear();
    QTest::keyClicks(&text1, QStringLiteral("/srv/out"));
    EXPECT_EQ(Stored("Output Folder"), QStringLiteral("/srv/out"));
}

}  // namespace
}  // namespace tabulon::test
