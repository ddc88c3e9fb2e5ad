// The list's context menu and the preview it opens, in the real window offscreen.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <functional>

#include "form1_fixture.h"
#include "preview/preview_window.h"

namespace tabulon::test {
namespace {

// Each test gets the main window started by the constructor and inspects the list's context menu,
// named "ListMenu", and the preview window it opens, named "Preview", both looked up by object
// name.
class PreviewMenuTest : public Form1Test {
protected:
    PreviewMenuTest() { Start(); }

    QMenu& Menu() const { return Get<QMenu>("ListMenu"); }
    // findChild searches the form's children by name on every call, so this is nullptr until a
    // child named "Preview" exists and returns the same object for as long as that child lives.
    PreviewWindow* Preview() const {
        return form_->findChild<PreviewWindow*>(QStringLiteral("Preview"));
    }
    // The middle of the entry at `position`, in the list viewport's coordinates.
    QPoint EntryMiddle(int position) const {
        // Positions count from 1 while model rows count from 0, so entry 2 is model row 1;
        // visualRect is already in viewport coordinates, so no mapping is needed for the local
        // point.
        return List().visualRect(List().model()->index(position - 1, 0)).center();
    }
    // Delivers a mouse-reason context menu event straight to the viewport, as a right click would,
    // without moving any real pointer; the global position is mapped from the viewport so whatever
    // pops up has a screen position to use.
    void RightClick(QPoint inViewport) const {
        QWidget* viewport = List().viewport();
        QContextMenuEvent event(QContextMenuEvent::Mouse, inViewport,
                                viewport->mapToGlobal(inViewport));
        QApplication::sendEvent(viewport, &event);
    }
    // Chooses the menu's one item, which must read "Preview…".
    void ChoosePreview() {
        // ASSERT_* in a void helper returns only from the helper, so the calling test keeps
        // running after a failure here and must guard its own uses of Preview(), as the first test
        // does with ASSERT_NE.
        ASSERT_TRUE(Menu().isVisible());
        ASSERT_EQ(Menu().actions().size(), 1);
        QAction* item = Menu().actions().first();
        EXPECT_EQ(item->text(), QStringLiteral("Preview\u2026"));
        // The menu is closed first, as it would be when a user picks an item, and only then is the
        // action fired.
        Menu().close();
        item->trigger();
    }
    // Selects the entry before right-clicking its middle, since the second test expects no menu
    // when nothing is selected.
    void PreviewEntry(int position) {
        List().SelectItem(position);
        RightClick(EntryMiddle(position));
        ChoosePreview();
    }
};

TEST_F(PreviewMenuTest, shouldOfferThePreviewOnAnEntryByRightClickMenuKeyAndShiftF10) {
    const std::string file = MakeFile(folder_ / "in", "data.csv", "a,b\n1,2\n");
    ListFiles({MakeFile(folder_ / "in", "other.csv", "x\ny\n"), file});
    const std::function<void()> ways[] = {
        [&] { RightClick(EntryMiddle(2)); },
        [&] {
            List().SelectItem(2);
            QTest::keyClick(&List(), Qt::Key_Menu);
        },
        [&] {
            List().SelectItem(2);
            QTest::keyClick(&List(), Qt::Key_F10, Qt::ShiftModifier);
        },
    };
    for (const auto& askForMenu : ways) {
        // Entry 1 is selected before every way: the right-click lambda selects nothing itself, so
        // data.csv showing proves the entry under the pointer is previewed; the key lambdas select
        // entry 2 themselves.
        List().SelectItem(1);
        askForMenu();
        ChoosePreview();
        ASSERT_NE(Preview(), nullptr);
        EXPECT_TRUE(Preview()->isVisible());
        EXPECT_EQ(Preview()->windowTitle(), QStringLiteral("data.csv - Preview"));
        // Cell (1, 1) of "a,b\n1,2\n" as read is "2", the second field of the second line.
        EXPECT_EQ(Preview()->AsRead().Value(1, 1), QStringLiteral("2"));
        // Closed each round so the next way must make the window visible again.
        Preview()->close();
    }
}

TEST_F(PreviewMenuTest, shouldOpenNoMenuAwayFromTheEntriesOrWithNoneSelected) {
    ListFiles({MakeFile(folder_ / "in", "data.csv", "a\nb\n")});
    // Five pixels above the viewport's bottom-left corner, below the single listed entry.
    RightClick(QPoint(5, List().viewport()->height() - 5));
    EXPECT_FALSE(Menu().isVisible());
    // With no entry selected, the menu key must not open the menu either.
    QTest::keyClick(&List(), Qt::Key_Menu);
    EXPECT_FALSE(Menu().isVisible());
}

TEST_F(PreviewMenuTest, shouldShowTheEntryLastAskedForInOneWindow) {
    ListFiles({MakeFile(folder_ / "in", "first.csv", "a\nb\n"),
               MakeFile(folder_ / "in", "second.csv", "c\nd\n")});
    PreviewEntry(1);
    PreviewWindow* window = Preview();
    PreviewEntry(2);
    // The second preview reuses the window of the first; the count of PreviewWindow children rules
    // out a hidden second one.
    EXPECT_EQ(Preview(), window);
    EXPECT_EQ(form_->findChildren<PreviewWindow*>().size(), 1);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("second.csv - Preview"));
    EXPECT_EQ(window->AsRead().Value(0, 0), QStringLiteral("c"));
}

TEST_F(PreviewMenuTest, shouldFollowTheDelimiterTheOtherTextAndTheInputFrame) {
    ListFiles({MakeFile(folder_ / "in", "data.csv", "cat,dog;x\n1,2;y\n")});
    PreviewEntry(1);
    const PreviewWindow& window = *Preview();
    const auto resultRow = [&](int row) {
        QStringList cells;
        for (int column = 0; column < window.Result().columnCount(); ++column) {
            cells << window.Result().Value(row, column);
        }
        return cells;
    };
    // With commas, "cat,dog;x" and "1,2;y" give columns cat|1 and dog;x|2,y; the transposed
    // result's row 0 is the input's column 0.
    EXPECT_EQ(resultRow(0), (QStringList{QStringLiteral("cat"), QStringLiteral("1")}));

    // Read back as the result file would be: cut wherever the typed delimiter stands.
    Get<QRadioButton>("Option5").click();
    Get<QLineEdit>("Text2").setText(QStringLiteral("a"));
    // A result written with delimiter "a" joins cat and 1 as "cata1"; cut at each "a" that reads
    // back as "c", "t", "1".
    EXPECT_EQ(resultRow(0),
              (QStringList{QStringLiteral("c"), QStringLiteral("t"), QStringLiteral("1")}));
    Get<QRadioButton>("Option2").click();
    EXPECT_EQ(resultRow(0), (QStringList{QStringLiteral("cat"), QStringLiteral("1")}));

    // With semicolons, the input's first line becomes "cat,dog" and "x", so result row 1 is the
    // second column: x, y.
    Get<QComboBox>("Combo1").setCurrentIndex(1);  // semicolon
    EXPECT_EQ(window.AsRead().Value(0, 0), QStringLiteral("cat,dog"));
    EXPECT_EQ(resultRow(1), (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
    Get<QCheckBox>("Check1").setChecked(true);
    EXPECT_TRUE(window.SummaryText().startsWith(QStringLiteral("2 records")));
}

TEST_F(PreviewMenuTest, shouldPreviewDuringARunAndLeaveTheRunAsItIs) {
    const std::string out = MakeFolder(folder_ / "out");
    SetOutputFolder(test::Below(out, ""));
    ListFiles({MakeFile(folder_ / "in", "a.csv", "a,b\n1,2\n"),
               MakeFile(folder_ / "in", "b.csv", "c,d\n3,4\n")});
    bool previewed = false;
    // yieldDue always true makes the run yield at each point it may, and onYield fires then; the
    // flag keeps it to one preview, taken only while the form reports busy.
    desktop_.yieldDue = [] { return true; };
    desktop_.onYield = [&] {
        if (!previewed && form_->IsBusy()) {
            previewed = true;
            PreviewEntry(2);
        }
    };
    Click("PushButton2");
    ASSERT_TRUE(previewed);
    EXPECT_EQ(Preview()->AsRead().Value(1, 1), QStringLiteral("4"));
    // The preview leaves the run untouched: Done is its only message and b.csv's result is the
    // full transpose, c,3 and d,4 with CRLF line ends.
    EXPECT_EQ(desktop_.Texts(), QStringList({QStringLiteral("Done.")}));
    EXPECT_EQ(ReadBytes(test::Below(out, "b.csv")), "c,3\r\nd,4\r\n");
}

TEST_F(PreviewMenuTest, shouldCloseThePreviewWithTheWindow) {
    ListFiles({MakeFile(folder_ / "in", "data.csv", "a\nb\n")});
    PreviewEntry(1);
    ASSERT_TRUE(Preview()->isVisible());
    // Closing the main window must hide the preview, which is still found as the form's child
    // afterwards.
    form_->close();
    EXPECT_FALSE(Preview()->isVisible());
}

}  // namespace
}  // namespace tabulon::test
