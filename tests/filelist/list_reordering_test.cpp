// Reordering a real list offscreen: dragging with real mouse events on its viewport, and Ctrl with
// the arrow keys.
#include "filelist/list_reordering.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <cstdlib>

#include "support/qt_printers.h"

namespace tabulon {
namespace {

// Fixture for the drag tests: a shown FileListView of 520 by 169 pixels with one column, whose
// press, click, move, release and Ctrl+arrow signals each feed the matching ListReordering call,
// so every test drives the reordering only through real events on the list.
class ListReorderingTest : public ::testing::Test {
protected:
    ListReorderingTest() {
        list_.AddColumn(QStringLiteral("Text/CSV File(s)"));
        list_.resize(520, 169);
        // Each connection takes list_ as its context object, so Qt drops it when the list is
        // destroyed.
        QObject::connect(&list_, &FileListView::MouseButtonPressed, &list_,
                         [this] { reordering_.ButtonPressed(); });
        QObject::connect(&list_, &FileListView::ItemClicked, &list_,
                         [this] { reordering_.EntryClicked(); });
        QObject::connect(&list_, &FileListView::PointerMoved, &list_,
                         [this](QPoint at) { reordering_.PointerMoved(at); });
        QObject::connect(&list_, &FileListView::MouseButtonReleased, &list_,
                         [this] { reordering_.ButtonReleased(); });
        QObject::connect(&list_, &FileListView::MoveKeyPressed, &list_,
                         [this](int step) { reordering_.MoveSelected(step); });
        // The list is shown so that visualRect and the viewport have real geometry for Row() and
        // for the mouse events sent to it.
        list_.show();
    }

    // Entries named "a".."z" and then "e26", "e27", ... as needed.
    void Fill(int count) {
        for (int i = 0; i < count; ++i) {
            // Example: i = 0 gives "a", i = 25 gives "z", and i = 26 gives "e26", so the entry at
            // position 27 reads "e26".
            list_.Append(i < 26 ? QString(QChar(u'a' + i)) : QStringLiteral("e%1").arg(i));
        }
    }

    QStringList Items() const {
        QStringList texts;
        // Positions are 1-based, as ItemText takes them, so the loop runs up to Count() inclusive.
        for (int position = 1; position <= list_.Count(); ++position) {
            texts.append(list_.ItemText(position));
        }
        return texts;
    }
    // Joined with no separator, five single-letter entries read as "abcde"; this is only readable
    // while every entry is one letter.
    QString Order() const { return Items().join(QString()); }

    // The middle of an entry's row on the viewport; the entry must be in view.
    QPoint Row(int position) const {
        // Model rows are 0-based, hence position - 1; the result is in viewport coordinates.
        return list_.visualRect(list_.model()->index(position - 1, 0)).center();
    }
    // Three pixels above the viewport's bottom edge, in the first row's column; the tests call it
    // with only three or four entries, so the point falls on empty space below them.
    QPoint BelowTheEntries() const { return {Row(1).x(), list_.viewport()->height() - 3}; }

    // Mouse events go to the viewport, where an item view receives them, and take the viewport
    // coordinates that Row() returns.
    void Press(QPoint at) { QTest::mousePress(list_.viewport(), Qt::LeftButton, {}, at); }
    void MoveTo(QPoint at) { QTest::mouseMove(list_.viewport(), at); }
    void Release(QPoint at) { QTest::mouseRelease(list_.viewport(), Qt::LeftButton, {}, at); }
    void Click(int position) {
        Press(Row(position));
        Release(Row(position));
    }
    // The button goes up over another window, such as a message box that opened meanwhile, so
    // the list never hears of it.
    void ReleaseElsewhere() {
        // The line edit is never shown; the release goes to it, so the list emits no
        // MouseButtonReleased and the reordering keeps its drag open.
        QLineEdit box;
        QTest::mouseRelease(&box, Qt::LeftButton);
    }

    FileListView list_;
    // Declared after list_ because its initializer takes the list, and members are built in
    // declaration order.
    ListReordering reordering_{list_};
};

TEST_F(ListReorderingTest, shouldShiftTheDraggedEntryOnePlaceAtATimeOnASlowMove) {
    Fill(5);
    // Pressing on "d" at position 4 starts a drag of that entry even before any move.
    Press(Row(4));
    EXPECT_TRUE(reordering_.DragActive());
    EXPECT_EQ(reordering_.DragItem(), 4);
    // A move over the neighbouring row swaps the dragged entry with it: "abcde" becomes "abdce".
    MoveTo(Row(3));
    EXPECT_EQ(Order(), QStringLiteral("abdce"));
    MoveTo(Row(2));
    MoveTo(Row(1));
    EXPECT_EQ(Order(), QStringLiteral("dabce"));
    EXPECT_EQ(list_.SelectedPosition(), 1);
    // The selection and DragItem follow the entry to its new position, here from 4 to 1.
    EXPECT_EQ(reordering_.DragItem(), 1);
    // Back down again, over the row it lands on each time.
    MoveTo(Row(2));
    EXPECT_EQ(Order(), QStringLiteral("adbce"));
    Release(Row(2));
    EXPECT_FALSE(reordering_.DragActive());
    // The release ends the drag, but DragItem still holds the entry's last position, 2.
    EXPECT_EQ(reordering_.DragItem(), 2);
}

TEST_F(ListReorderingTest, shouldExchangeWithTheLandingEntryOnAFastMoveAndLeaveTheSkippedOnes) {
    Fill(5);
    Press(Row(1));
    // Jumping straight from row 1 to row 4 swaps "a" with "d" only; "b" and "c" keep their places,
    // giving "dbcae".
    MoveTo(Row(4));
    EXPECT_EQ(Order(), QStringLiteral("dbcae"));
    EXPECT_EQ(list_.SelectedPosition(), 4);
}

TEST_F(ListReorderingTest, shouldNeverExchangeTwoEntriesOfTheSameText) {
    for (const char* text : {"/x.csv", "/y.csv", "/x.csv"}) {
        list_.Append(QString::fromLatin1(text));
    }
    Press(Row(1));
    // Row 3 holds the same text as the dragged entry, so nothing is swapped and DragItem stays 1.
    MoveTo(Row(3));
    EXPECT_EQ(list_.ItemText(1), QStringLiteral("/x.csv"));
    EXPECT_EQ(list_.ItemText(2), QStringLiteral("/y.csv"));
    EXPECT_EQ(list_.ItemText(3), QStringLiteral("/x.csv"));
    EXPECT_EQ(reordering_.DragItem(), 1);
    // The entry that did not move is still the one that moves next.
    MoveTo(Row(2));
    EXPECT_EQ(list_.ItemText(2), QStringLiteral("/x.csv"));
    EXPECT_EQ(list_.ItemText(1), QStringLiteral("/y.csv"));
}

TEST_F(ListReorderingTest, shouldMoveNothingWithoutAButtonHeld) {
    Fill(3);
    // Click's release ends the drag, so the later move has no button held and moves nothing.
    Click(1);
    MoveTo(Row(3));
    EXPECT_EQ(Order(), QStringLiteral("abc"));
}

TEST_F(ListReorderingTest, shouldEndTheDragOnAMoveWithoutAButtonAfterAReleaseItMissed) {
    Fill(4);
    Press(Row(1));
    // The release is missed, so the drag stays active until the next pointer move.
    ReleaseElsewhere();
    EXPECT_TRUE(reordering_.DragActive());
    // QTest::mouseMove sends no buttons, so this move sees none held, ends the drag and swaps
    // nothing; later moves change nothing either.
    MoveTo(Row(2));
    EXPECT_FALSE(reordering_.DragActive());
    MoveTo(Row(4));
    MoveTo(Row(3));
    EXPECT_EQ(Order(), QStringLiteral("abcd"));
}

TEST_F(ListReorderingTest, shouldEndTheDragWhenTheListLosesFocus) {
    Fill(4);
    // Waiting for activation is needed because window activation completes asynchronously, and the
    // list must hold focus before it can lose it.
    list_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list_));
    Press(Row(2));
    ASSERT_TRUE(list_.hasFocus());
    QLineEdit box;
    box.show();
    // Activating another window takes focus from the list, which alone must end the drag before
    // any release arrives.
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    EXPECT_FALSE(reordering_.DragActive());
    QTest::mouseRelease(&box, Qt::LeftButton);
    MoveTo(Row(4));
    EXPECT_EQ(Order(), QStringLiteral("abcd"));
}

TEST_F(ListReorderingTest, shouldMoveTheLastClickedEntryAfterAPressOnEmptySpace) {
    Fill(4);
    Click(2);
    // A press on empty space still starts a drag, of the last clicked entry, "b" at position 2.
    Press(BelowTheEntries());
    EXPECT_TRUE(reordering_.DragActive());
    // A move within the empty space reaches no entry, so the order stays "abcd".
    MoveTo(BelowTheEntries() - QPoint(0, 1));
    EXPECT_EQ(Order(), QStringLiteral("abcd"));
    // Over row 4 "b" swaps with "d", giving "adcb".
    MoveTo(Row(4));
    EXPECT_EQ(Order(), QStringLiteral("adcb"));
}

TEST_F(ListReorderingTest, shouldForgetTheDraggedEntryOnceItLeavesTheList) {
    Fill(4);
    Click(3);
    list_.Remove(1);  // another entry goes: the clicked one is followed
    // Removing position 1 shifts the clicked "c" from 3 to 2, and DragItem follows it.
    EXPECT_EQ(reordering_.DragItem(), 2);
    list_.Remove(2);  // the clicked one goes
    // Once "c" itself is removed, DragItem is 0, so the drag from empty space below moves nothing
    // and "bd" stays.
    EXPECT_EQ(reordering_.DragItem(), 0);
    Press(BelowTheEntries());
    MoveTo(Row(1));
    EXPECT_EQ(Order(), QStringLiteral("bd"));
}

TEST_F(ListReorderingTest, shouldForgetTheDraggedEntryWhenTheListIsCleared) {
    Fill(3);
    Click(2);
    list_.Clear();
    // Clearing also resets DragItem to 0, so after refilling, a drag from empty space leaves "abc"
    // as it was.
    EXPECT_EQ(reordering_.DragItem(), 0);
    Fill(3);
    Press(BelowTheEntries());
    MoveTo(Row(2));
    MoveTo(Row(1));
    EXPECT_EQ(Order(), QStringLiteral("abc"));
}

// One row of the Ctrl+arrow table: the entries, the 1-based selection before the key, the key with
// its modifiers, and the expected order and selection after.
struct KeyMove {
    const char* what;
    const char* entries;  // one letter an entry
    int selected;         // 0: none
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* order;
    int selectedAfter;
};

class KeyMoveCase : public ListReorderingTest, public ::testing::WithParamInterface<KeyMove> {};

TEST_P(KeyMoveCase, shouldMoveTheSelectedEntryOnePlaceWithCtrlAndAnArrowKey) {
    const KeyMove& move = GetParam();
    for (const QChar letter : QString::fromLatin1(move.entries)) {
        list_.Append(QString(letter));
    }
    if (move.selected > 0) {
        list_.SelectItem(move.selected);
    }
    // The key goes to the list itself, whose MoveKeyPressed signal reaches MoveSelected through
    // the fixture's connection.
    QTest::keyClick(&list_, move.key, move.modifiers);
    EXPECT_EQ(Order(), QLatin1String(move.order));
    EXPECT_EQ(list_.SelectedPosition(), move.selectedAfter);
    if (move.selectedAfter > 0) {
        // The current index must follow the selection as well; its row is 0-based.
        EXPECT_EQ(list_.currentIndex().row(), move.selectedAfter - 1);
    }
}

// Ctrl+Up or Ctrl+Down moves the selected entry one place, keypad arrows included; nothing moves
// at either end, onto an entry of the same text or with nothing selected, and without Ctrl, or
// with Shift added, only the selection moves.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyMoveCase,
    ::testing::Values(
        KeyMove{"UpFromTheMiddle", "abcd", 3, Qt::Key_Up, Qt::ControlModifier, "acbd", 2},
        KeyMove{"DownFromTheMiddle", "abcd", 2, Qt::Key_Down, Qt::ControlModifier, "acbd", 3},
        KeyMove{"UpOnTheKeypad", "abcd", 2, Qt::Key_Up, Qt::ControlModifier | Qt::KeypadModifier,
                "bacd", 1},
        KeyMove{"UpFromTheTop", "abcd", 1, Qt::Key_Up, Qt::ControlModifier, "abcd", 1},
        KeyMove{"DownFromTheBottom", "abcd", 4, Qt::Key_Down, Qt::ControlModifier, "abcd", 4},
        KeyMove{"OntoTheSameText", "abbc", 2, Qt::Key_Down, Qt::ControlModifier, "abbc", 2},
        KeyMove{"WithNothingSelected", "abcd", 0, Qt::Key_Down, Qt::ControlModifier, "abcd", 0},
        KeyMove{"WithoutCtrlOnlyTheSelection", "abcd", 3, Qt::Key_Up, Qt::NoModifier, "abcd", 2},
        KeyMove{"WithShiftTooOnlyTheSelection", "abcd", 3, Qt::Key_Up,
                Qt::ControlModifier | Qt::ShiftModifier, "abcd", 2}),
    [](const auto& param) { return std::string(param.param.what); });

TEST_F(ListReorderingTest, shouldCarryOnAMouseDragFromWhereTheKeysMovedTheEntry) {
    Fill(4);
    Press(Row(2));
    // The key moves "b" from 2 to 3 while the mouse drag is still open, and DragItem follows it to
    // 3.
    QTest::keyClick(&list_, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(Order(), QStringLiteral("acbd"));
    EXPECT_EQ(reordering_.DragItem(), 3);
    // The drag goes on from position 3, so moving over row 4 swaps "b" with "d": "acdb".
    MoveTo(Row(4));
    EXPECT_EQ(Order(), QStringLiteral("acdb"));
}

// Forty entries, seven rows in view, the row below them cut off or not.
class ListEdgeScrollingTest : public ListReorderingTest,
                              public ::testing::WithParamInterface<bool> {
protected:
    // Fills forty entries, keeps their order for comparison, then resizes the list so that its
    // viewport shows exactly seven rows, plus half a row when the parameter is true.
    ListEdgeScrollingTest() {
        Fill(40);
        original_ = Items();
        // Letting pending events run lays out the rows before RowHeight() reads their geometry.
        QCoreApplication::processEvents();
        const int partRow = GetParam() ? RowHeight() / 2 : 0;
        // The list's height minus its viewport's height is the frame around the viewport, which
        // stays fixed; for a row height of 20 the viewport becomes 140 or 150 pixels tall.
        list_.resize(list_.width(),
                     list_.height() - list_.viewport()->height() + 7 * RowHeight() + partRow);
        QCoreApplication::processEvents();
    }
    int RowHeight() const { return list_.visualRect(list_.model()->index(0, 0)).height(); }
    int Scrolled() const { return list_.verticalScrollBar()->value(); }
    bool FullyVisible(int position) const {
        const QRect row = list_.visualRect(list_.model()->index(position - 1, 0));
        return row.top() >= 0 && row.bottom() <= list_.viewport()->rect().bottom();
    }
    // HitTest takes list coordinates, so the viewport's top-left corner, 5 pixels in, is mapped to
    // the list first; the result is the 1-based position of the topmost row.
    int TopVisible() const { return list_.HitTest(list_.viewport()->mapTo(&list_, QPoint(5, 0))); }
    // Viewport coordinates, so Bottom() + 60 lies 60 pixels below the visible rows.
    int Bottom() const { return list_.viewport()->height(); }

    // Moves the pointer a pixel at a time to `toY` (viewport coordinates), and checks after each
    // move that the dragged entry moved by one place at most and the others kept their order.
    void SlowDrag(const QString& dragged, int fromY, int toY) {
        for (int y = fromY; y != toY;) {
            // The step's sign follows the direction of travel, so the loop ends exactly at toY
            // whichever way it runs.
            y += toY > fromY ? 1 : -1;
            const int before = reordering_.DragItem();
            MoveTo(QPoint(Row(1).x(), y));
            const int after = reordering_.DragItem();
            ASSERT_LE(std::abs(after - before), 1) << "at y " << y << ", scrolled " << Scrolled();
            QStringList expected = original_;
            expected.removeOne(dragged);
            // The expected order is the original with only the dragged entry taken out and put
            // back at its current 1-based position, so any disturbance of the other entries fails.
            expected.insert(after - 1, dragged);
            ASSERT_EQ(Items(), expected) << "at y " << y;
        }
    }

    QStringList original_;
};

TEST_P(ListEdgeScrollingTest, shouldMoveOnePlaceAtATimeOnASlowDragPastTheBottomAndTheTop) {
    // With seven rows in view, row 8 is never fully visible in either variant, so the drag has to
    // scroll.
    ASSERT_EQ(FullyVisible(8), false);
    Press(Row(1));
    // Dragging "a" a pixel at a time to 60 pixels below the viewport must scroll it down to the
    // last position, 40, and keep it in view.
    SlowDrag(QStringLiteral("a"), Row(1).y(), Bottom() + 60);
    EXPECT_EQ(reordering_.DragItem(), 40);
    EXPECT_EQ(list_.SelectedPosition(), 40);
    EXPECT_TRUE(FullyVisible(40));
    // Dragging back to 60 pixels above the viewport returns "a" to position 1, the list to the
    // top, and the order to the original.
    SlowDrag(QStringLiteral("a"), Bottom() + 60, -60);
    EXPECT_EQ(reordering_.DragItem(), 1);
    EXPECT_EQ(Scrolled(), 0);
    Release(QPoint(Row(1).x(), -60));
    EXPECT_EQ(Items(), original_);
}

TEST_P(ListEdgeScrollingTest, shouldMoveOnePlaceAtATimeFromTheMiddleOfTheList) {
    // Scrolling model row 20, the entry at position 21, to the top makes the drag start in the
    // middle, away from both ends of the list.
    list_.scrollTo(list_.model()->index(20, 0), QAbstractItemView::PositionAtTop);
    const int top = TopVisible();
    ASSERT_GT(top, 10);
    Press(Row(top + 3));
    const QString dragged = list_.ItemText(top + 3);
    SlowDrag(dragged, Row(top + 3).y(), -5);
    // Going above the viewport must have scrolled the list upwards.
    EXPECT_LT(TopVisible(), top);
    SlowDrag(dragged, -5, Bottom() + 5);
    SlowDrag(dragged, Bottom() + 5, Bottom() / 2);
}

TEST_P(ListEdgeScrollingTest, shouldScrollByOneEntryWhenAnEntryMovesNearAnEdge) {
    // With the list at the top, the last fully visible row is 7.
    const int last = TopVisible() + 6;
    ASSERT_TRUE(FullyVisible(last));
    Press(Row(last - 2));
    MoveTo(Row(last - 1));  // in the middle: no scrolling
    EXPECT_EQ(TopVisible(), 1);
    const QPoint lowInLast = Row(last) + QPoint(0, RowHeight() / 2 - 1);
    // Half a row minus one pixel below the centre is still inside row 7; the entry landing there,
    // next to the bottom edge, scrolls the list by exactly one row, so the top becomes 2 and row 7
    // stays fully visible.
    MoveTo(lowInLast);
    EXPECT_EQ(TopVisible(), 2);
    EXPECT_EQ(list_.SelectedPosition(), last);
    EXPECT_TRUE(FullyVisible(last));
    Release(lowInLast);

    // The same near the top edge: at the bottom of the list, moving onto the top visible row
    // scrolls up by one row.
    list_.scrollToBottom();
    const int top = TopVisible();
    Press(Row(top + 2));
    MoveTo(Row(top + 1));
    EXPECT_EQ(TopVisible(), top);
    MoveTo(Row(top));
    EXPECT_EQ(TopVisible(), top - 1);
    EXPECT_EQ(list_.SelectedPosition(), top);
    Release(Row(top));
}

TEST_P(ListEdgeScrollingTest, shouldNotScrollPastTheFirstOrTheLastEntry) {
    Press(Row(2));
    // Moving onto the first row at the very top swaps the entry to position 1 but cannot scroll
    // above 0.
    MoveTo(QPoint(Row(1).x(), 1));
    EXPECT_EQ(list_.SelectedPosition(), 1);
    EXPECT_EQ(Scrolled(), 0);
    Release(QPoint(Row(1).x(), 1));

    list_.scrollToBottom();
    const int bottom = Scrolled();
    ASSERT_TRUE(FullyVisible(40));
    Press(Row(39));
    MoveTo(Row(40));
    // The entry at 39 is "e38", from Fill's naming; moving it to 40 leaves the scroll position at
    // the bottom.
    EXPECT_EQ(list_.ItemText(40), QStringLiteral("e38"));
    EXPECT_EQ(Scrolled(), bottom);
    Release(Row(40));
}

TEST_P(ListEdgeScrollingTest, shouldKeepAnEntryMovedByTheKeysInView) {
    list_.SelectItem(1);
    // Each Ctrl+Down moves "a" one place and must scroll it fully into view, 39 times from
    // position 1 to 40.
    for (int step = 1; step < 40; ++step) {
        QTest::keyClick(&list_, Qt::Key_Down, Qt::ControlModifier);
        ASSERT_EQ(list_.ItemText(step + 1), QStringLiteral("a"));
        ASSERT_TRUE(FullyVisible(step + 1)) << "at " << step + 1;
    }
    // A further Ctrl+Down at the last position leaves "a" at 40.
    QTest::keyClick(&list_, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(list_.SelectedPosition(), 40);
    for (int step = 40; step > 1; --step) {
        QTest::keyClick(&list_, Qt::Key_Up, Qt::ControlModifier);
        ASSERT_TRUE(FullyVisible(step - 1)) << "at " << step - 1;
    }
    // Moving back up the same 39 steps restores the original order and scrolls back to the top.
    EXPECT_EQ(Items(), original_);
    EXPECT_EQ(Scrolled(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ListEdgeScrollingTest, ::testing::Bool(), [](const auto& param) {
    return std::string(param.param ? "RowBelowCutOff" : "RowsWhole");
});

}  // namespace
}  // namespace tabulon
