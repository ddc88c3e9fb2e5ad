// Dragging entries of a real list offscreen with real mouse events on its viewport.
#include "filelist/list_reordering.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>

#include "support/qt_printers.h"

namespace tabulon {
namespace {

class ListReorderingTest : public ::testing::Test {
protected:
    ListReorderingTest() {
        list_.AddColumn(QStringLiteral("Text/CSV File(s)"));
        list_.resize(520, 169);
        QObject::connect(&list_, &FileListView::MouseButtonPressed, &list_,
                         [this] { reordering_.ButtonPressed(); });
        QObject::connect(&list_, &FileListView::ItemClicked, &list_,
                         [this] { reordering_.EntryClicked(); });
        QObject::connect(&list_, &FileListView::PointerMoved, &list_,
                         [this](QPoint at) { reordering_.PointerMoved(at); });
        QObject::connect(&list_, &FileListView::MouseButtonReleased, &list_,
                         [this] { reordering_.ButtonReleased(); });
        list_.show();
    }

    // Entries named "a".."z" and then "e26", "e27", ... as needed.
    void Fill(int count) {
        for (int i = 0; i < count; ++i) {
            list_.Append(i < 26 ? QString(QChar(u'a' + i)) : QStringLiteral("e%1").arg(i));
        }
    }

    QString Order() const {
        QString texts;
        for (int position = 1; position <= list_.Count(); ++position) {
            texts += list_.ItemText(position);
        }
        return texts;
    }

    // The middle of an entry's row on the viewport; the entry must be in view.
    QPoint Row(int position) const {
        return list_.visualRect(list_.model()->index(position - 1, 0)).center();
    }
    QPoint BelowTheEntries() const { return {Row(1).x(), list_.viewport()->height() - 3}; }

    void Press(QPoint at) { QTest::mousePress(list_.viewport(), Qt::LeftButton, {}, at); }
    void MoveTo(QPoint at) { QTest::mouseMove(list_.viewport(), at); }
    void Release(QPoint at) { QTest::mouseRelease(list_.viewport(), Qt::LeftButton, {}, at); }
    void Click(int position) {
        Press(Row(position));
        Release(Row(position));
    }

    FileListView list_;
    ListReordering reordering_{list_};
};

TEST_F(ListReorderingTest, shouldShiftTheDraggedEntryOnePlaceAtATimeOnASlowMove) {
    Fill(5);
    Press(Row(4));
    EXPECT_TRUE(reordering_.DragActive());
    EXPECT_EQ(reordering_.DragItem(), 4);
    MoveTo(Row(3));
    EXPECT_EQ(Order(), QStringLiteral("abdce"));
    MoveTo(Row(2));
    MoveTo(Row(1));
    EXPECT_EQ(Order(), QStringLiteral("dabce"));
    EXPECT_EQ(list_.SelectedPosition(), 1);
    EXPECT_EQ(reordering_.DragItem(), 1);
    // Back down again, over the row it lands on each time.
    MoveTo(Row(2));
    EXPECT_EQ(Order(), QStringLiteral("adbce"));
    Release(Row(2));
    EXPECT_FALSE(reordering_.DragActive());
    EXPECT_EQ(reordering_.DragItem(), 2);
}

TEST_F(ListReorderingTest, shouldExchangeWithTheLandingEntryOnAFastMoveAndLeaveTheSkippedOnes) {
    Fill(5);
    Press(Row(1));
    MoveTo(Row(4));
    EXPECT_EQ(Order(), QStringLiteral("dbcae"));
    EXPECT_EQ(list_.SelectedPosition(), 4);
}

TEST_F(ListReorderingTest, shouldNeverExchangeTwoEntriesOfTheSameText) {
    for (const char* text : {"/x.csv", "/y.csv", "/x.csv"}) {
        list_.Append(QString::fromLatin1(text));
    }
    Press(Row(1));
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
    Click(1);
    MoveTo(Row(3));
    EXPECT_EQ(Order(), QStringLiteral("abc"));
}

TEST_F(ListReorderingTest, shouldMoveTheLastClickedEntryAfterAPressOnEmptySpace) {
    Fill(4);
    Click(2);
    Press(BelowTheEntries());
    EXPECT_TRUE(reordering_.DragActive());
    MoveTo(BelowTheEntries() - QPoint(0, 1));
    EXPECT_EQ(Order(), QStringLiteral("abcd"));
    MoveTo(Row(4));
    EXPECT_EQ(Order(), QStringLiteral("adcb"));
}

TEST_F(ListReorderingTest, shouldForgetTheDraggedEntryOnceItLeavesTheList) {
    Fill(4);
    Click(3);
    list_.Remove(1);  // another entry goes: the clicked one is followed
    EXPECT_EQ(reordering_.DragItem(), 2);
    list_.Remove(2);  // the clicked one goes
    EXPECT_EQ(reordering_.DragItem(), 0);
    Press(BelowTheEntries());
    MoveTo(Row(1));
    EXPECT_EQ(Order(), QStringLiteral("bd"));
}

TEST_F(ListReorderingTest, shouldForgetTheDraggedEntryWhenTheListIsCleared) {
    Fill(3);
    Click(2);
    list_.Clear();
    EXPECT_EQ(reordering_.DragItem(), 0);
    Fill(3);
    Press(BelowTheEntries());
    MoveTo(Row(2));
    MoveTo(Row(1));
    EXPECT_EQ(Order(), QStringLiteral("abc"));
}

// The list shows about seven entries of thirty; the pointer drags entries towards an edge.
class ListEdgeScrollingTest : public ListReorderingTest {
protected:
    ListEdgeScrollingTest() {
        Fill(30);
        QCoreApplication::processEvents();
    }
    int RowHeight() const { return list_.visualRect(list_.model()->index(0, 0)).height(); }
    int Scrolled() const { return list_.verticalScrollBar()->value(); }
    bool FullyVisible(int position) const {
        return list_.viewport()->rect().contains(
            list_.visualRect(list_.model()->index(position - 1, 0)));
    }
    // The last entry whose row is fully in view.
    int LastVisible() const {
        int position = list_.HitTest(list_.viewport()->mapTo(&list_, QPoint(5, 0)));
        while (position < list_.Count() && FullyVisible(position + 1)) {
            ++position;
        }
        return position;
    }
};

TEST_F(ListEdgeScrollingTest, shouldScrollDownByOneEntryNearTheBottomEdge) {
    const int last = LastVisible();
    ASSERT_LT(last, 25);
    ASSERT_FALSE(FullyVisible(last + 1));
    Press(Row(last - 2));
    MoveTo(Row(last - 1));  // in the middle: no scrolling
    EXPECT_EQ(Scrolled(), 0);
    const QPoint nearBottom(Row(1).x(), list_.viewport()->height() - RowHeight() / 2);
    const int hit = list_.HitTest(list_.viewport()->mapTo(&list_, nearBottom));
    MoveTo(nearBottom);
    EXPECT_EQ(list_.SelectedPosition(), hit);
    EXPECT_TRUE(FullyVisible(hit + 1));
    EXPECT_GT(Scrolled(), 0);
    EXPECT_TRUE(FullyVisible(hit - 1)) << "scrolled by more than one entry";
}

TEST_F(ListEdgeScrollingTest, shouldScrollUpByOneEntryNearTheTopEdge) {
    list_.scrollToBottom();
    const int top = list_.HitTest(list_.viewport()->mapTo(&list_, QPoint(5, 1)));
    ASSERT_GT(top, 20);
    const int before = Scrolled();
    Press(Row(top + 2));
    MoveTo(Row(top + 1));
    EXPECT_EQ(Scrolled(), before);
    MoveTo(QPoint(Row(top).x(), 1));
    EXPECT_EQ(list_.SelectedPosition(), top);
    EXPECT_TRUE(FullyVisible(top - 1));
    EXPECT_LT(Scrolled(), before);
}

TEST_F(ListEdgeScrollingTest, shouldNotScrollPastTheFirstOrTheLastEntry) {
    Press(Row(2));
    MoveTo(QPoint(Row(1).x(), 1));
    EXPECT_EQ(list_.SelectedPosition(), 1);
    EXPECT_EQ(Scrolled(), 0);
    Release(QPoint(Row(1).x(), 1));

    list_.scrollToBottom();
    const int bottom = list_.verticalScrollBar()->maximum();
    ASSERT_TRUE(FullyVisible(30));
    Press(Row(29));
    MoveTo(QPoint(Row(30).x(), Row(30).y() + RowHeight() / 2 - 1));
    EXPECT_EQ(list_.ItemText(30), QStringLiteral("e28"));
    EXPECT_EQ(Scrolled(), bottom);
}

}  // namespace
}  // namespace tabulon
