// The FileList in a real list view, offscreen.
#include "filelist/file_list_view.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include "platform/failure.h"
#include "support/case_name.h"
#include "support/qt_printers.h"

namespace tabulon {
namespace {

class FileListViewTest : public ::testing::Test {
protected:
    // The list is shown before any test runs, so item rectangles, hit tests and key clicks act on
    // a laid-out widget; the header text set here is the one shouldShowOneColumnUnderItsHeader
    // expects.
    FileListViewTest() {
        list_.AddColumn(QStringLiteral("Text/CSV File(s)"));
        list_.resize(520, 169);
        list_.show();
    }

    // Appends in the given order, one item per path, so equal paths become separate items.
    void Fill(const QStringList& paths) {
        for (const QString& path : paths) {
            list_.Append(path);
        }
    }

    // Positions run from 1 to Count inclusive, the one-based addressing that ItemText uses, so the
    // result lists every item in list order.
    QStringList Texts() const {
        QStringList texts;
        for (int position = 1; position <= list_.Count(); ++position) {
            texts.append(list_.ItemText(position));
        }
        return texts;
    }

    // Declared before tester_, because members are built in declaration order and tester_ reads
    // list_.model() as it is built; list_ is also destroyed after the tester.
    FileListView list_;
    // Checks every change the view is told about against the model's own answers.
    QAbstractItemModelTester tester_{list_.model(),
                                     QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(FileListViewTest, shouldAddressItemsFromOneInTheOrderAppended) {
    Fill({QStringLiteral("/a.csv"), QStringLiteral("/b.csv"), QStringLiteral("/a.csv")});
    EXPECT_EQ(list_.Count(), 3);
    EXPECT_EQ(Texts(), QStringList({QStringLiteral("/a.csv"), QStringLiteral("/b.csv"),
                                    QStringLiteral("/a.csv")}));
    list_.SetItemText(2, QStringLiteral("/c.csv"));
    EXPECT_EQ(list_.ItemText(2), QStringLiteral("/c.csv"));
    // Position 2 of the list is row 1 of the model, so text set through the list shows up in the
    // model's own data.
    EXPECT_EQ(list_.model()->index(1, 0).data().toString(), QStringLiteral("/c.csv"));
    // Zero, one past the last item and a negative position must each throw a Failure; ADD_FAILURE
    // is reached only if ItemText returns instead.
    for (int outside : {0, 4, -1}) {
        try {
            list_.ItemText(outside);
            ADD_FAILURE() << "position " << outside << " was accepted";
        } catch (const Failure& failure) {
            EXPECT_STREQ(failure.what(), "Index out of bounds");
        }
    }
}

TEST_F(FileListViewTest, shouldShowOneColumnUnderItsHeader) {
    EXPECT_EQ(list_.model()->columnCount(), 1);
    EXPECT_EQ(list_.model()->headerData(0, Qt::Horizontal).toString(),
              QStringLiteral("Text/CSV File(s)"));
    EXPECT_FALSE(list_.header()->isHidden());
}

TEST_F(FileListViewTest, shouldRemoveOnlyTheSelectedItem) {
    list_.RemoveSelected();  // an empty list stays empty
    Fill({QStringLiteral("/a.csv"), QStringLiteral("/b.csv"), QStringLiteral("/c.csv")});
    list_.RemoveSelected();  // nothing selected yet
    EXPECT_EQ(list_.Count(), 3);
    list_.SelectItem(2);
    // SelectedPosition uses the same one-based positions as SelectItem, and 0 means nothing is
    // selected, as the Clear test shows.
    EXPECT_EQ(list_.SelectedPosition(), 2);
    list_.RemoveSelected();
    EXPECT_EQ(Texts(), QStringList({QStringLiteral("/a.csv"), QStringLiteral("/c.csv")}));
}

TEST_F(FileListViewTest, shouldKeepTheTwinWhenOneOfTwoEqualItemsIsRemoved) {
    Fill({QStringLiteral("/a.csv"), QStringLiteral("/a.csv")});
    list_.SelectItem(1);
    // Removal goes by the selected position, not by the text, so only one of the two equal items
    // goes.
    list_.RemoveSelected();
    EXPECT_EQ(Texts(), QStringList({QStringLiteral("/a.csv")}));
}

TEST_F(FileListViewTest, shouldFindAPathOnlyWhenItsTextIsListedExactly) {
    Fill({QStringLiteral(R"(C:\data\x.csv)"), QStringLiteral("/home/ann/y.csv")});
    EXPECT_TRUE(list_.IsPathListed(QStringLiteral(R"(C:\data\x.csv)")));
    EXPECT_TRUE(list_.IsPathListed(QStringLiteral("/home/ann/y.csv")));
    // The match is on the exact text: a change of case or a trailing space makes a different path,
    // and an empty string matches nothing.
    EXPECT_FALSE(list_.IsPathListed(QStringLiteral(R"(C:\Data\X.csv)")));
    EXPECT_FALSE(list_.IsPathListed(QStringLiteral("/home/ann/y.csv ")));
    EXPECT_FALSE(list_.IsPathListed(QString()));
}

TEST_F(FileListViewTest, shouldEmptyOnClearAndTakeNewItemsAfterwards) {
    Fill({QStringLiteral("/a.csv"), QStringLiteral("/b.csv")});
    list_.SelectItem(2);
    list_.Clear();
    EXPECT_EQ(list_.Count(), 0);
    // Clear also drops the selection, leaving position 0; a second Clear on an empty list changes
    // nothing, and appending still works afterwards.
    EXPECT_EQ(list_.SelectedPosition(), 0);
    list_.Clear();
    list_.Append(QStringLiteral("/c.csv"));
    EXPECT_EQ(Texts(), QStringList({QStringLiteral("/c.csv")}));
}

TEST_F(FileListViewTest, shouldReportTheDeleteKeyWithAnyModifiersAndNoOtherKey) {
    Fill({QStringLiteral("/a.csv"), QStringLiteral("/b.csv")});
    QSignalSpy deletes(&list_, &FileListView::DeleteKeyPressed);
    const Qt::KeyboardModifiers modifierSets[] = {
        Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier,
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier};
    for (const Qt::KeyboardModifiers modifiers : modifierSets) {
        QTest::keyClick(&list_, Qt::Key_Delete, modifiers);
    }
    EXPECT_EQ(deletes.count(), 5);
    QTest::keyClick(&list_, Qt::Key_Backspace);
    EXPECT_EQ(deletes.count(), 5);
    // Other keys keep their usual meaning in the list.
    list_.SelectItem(1);
    QTest::keyClick(&list_, Qt::Key_Down);
    EXPECT_EQ(list_.SelectedPosition(), 2);
    // Five Delete presses left both items in place: the signal only reports the key, and the view
    // itself removes nothing.
    EXPECT_EQ(list_.Count(), 2);
}

// Tab brings the focus to the list and takes it on to a box beside it.
class FocusedListTest : public ::testing::Test {
protected:
    // The window must be active before Tab can move the focus, hence the wait; the tab order puts
    // the box first, so Tab from the box lands on the list.
    FocusedListTest() {
        list_->AddColumn(QStringLiteral("Text/CSV File(s)"));
        list_->setGeometry(0, 0, 520, 169);
        box_->setGeometry(0, 180, 100, 20);
        window_.setTabOrder(box_, list_);
        window_.resize(520, 210);
        window_.show();
        window_.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window_));
    }

    QImage ListWithFocus() {
        box_->setFocus();
        QTest::keyClick(box_, Qt::Key_Tab);
        EXPECT_TRUE(list_->hasFocus());
        return list_->grab().toImage();
    }
    QImage ListWithoutFocus() {
        // Tab from the list moves the focus on to the box, leaving the list unfocused for the
        // second grab.
        QTest::keyClick(list_, Qt::Key_Tab);
        EXPECT_TRUE(box_->hasFocus());
        return list_->grab().toImage();
    }

    // Declared first, so it exists when the list and the box are created as its children; as their
    // parent it also deletes them.
    QWidget window_;
    FileListView* list_ = new FileListView(&window_);
    QLineEdit* box_ = new QLineEdit(&window_);
};

TEST_F(FocusedListTest, shouldShowTheFocusOnAnEmptyList) {
    const QImage focused = ListWithFocus();
    const QImage unfocused = ListWithoutFocus();
    // Even with no entries, having the focus must change how the list looks.
    EXPECT_NE(focused, unfocused);
}

TEST_F(FocusedListTest, shouldShowTheFocusOnTheCurrentEntryAloneWhenThereAreEntries) {
    list_->Append(QStringLiteral("/a.csv"));
    const QImage focused = ListWithFocus();
    EXPECT_EQ(list_->currentIndex().row(), 0);
    // Below the entries the list looks the same as without the focus.
    const QRect entry = list_->visualRect(list_->currentIndex());
    // The strip starts 4 pixels under the entry and is 40 pixels high, so it lies below every
    // entry; mapTo turns viewport coordinates into the list's own, which is what the grabbed image
    // uses.
    const QRect below(list_->viewport()->mapTo(list_, entry.bottomLeft() + QPoint(0, 4)),
                      QSize(entry.width(), 40));
    const QImage unfocused = ListWithoutFocus();
    EXPECT_EQ(focused.copy(below), unfocused.copy(below));
    EXPECT_NE(focused, unfocused);
}

TEST_F(FileListViewTest, shouldReportADoubleClickOnAnItemAndBelowTheItems) {
    Fill({QStringLiteral("/a.csv")});
    QSignalSpy doubleClicks(&list_, &FileListView::ListDoubleClicked);
    const QRect first = list_.visualRect(list_.model()->index(0, 0));
    QTest::mouseDClick(list_.viewport(), Qt::LeftButton, {}, first.center());
    QTest::mouseDClick(list_.viewport(), Qt::LeftButton, {},
                       QPoint(first.center().x(), list_.viewport()->height() - 5));
    EXPECT_EQ(doubleClicks.count(), 2);
    // A double click only reports; it neither removes nor adds an item.
    EXPECT_EQ(list_.Count(), 1);
}

TEST_F(FileListViewTest, shouldTellWhichItemIsAtAPoint) {
    Fill({QStringLiteral("/a.csv"), QStringLiteral("/b.csv")});
    const QRect second = list_.visualRect(list_.model()->index(1, 0));
    const QPoint inList = list_.viewport()->mapTo(&list_, second.center());
    // HitTest takes list coordinates, not viewport ones, and answers with the one-based position;
    // a point near the bottom, below both rows, gives 0.
    EXPECT_EQ(list_.HitTest(inList), 2);
    EXPECT_EQ(list_.HitTest(QPoint(inList.x(), list_.height() - 3)), 0);
}

// One drag: the actions the source offers, the one it proposes, and the one the view should take.
struct DropActionCase {
    std::string what;
    Qt::DropActions offered;
    Qt::DropAction proposed;
    Qt::DropAction taken;  // Qt::IgnoreAction: refused

    friend void PrintTo(const DropActionCase& c, std::ostream* out) { *out << c.what; }
};

class DropActionTest : public FileListViewTest,
                       public ::testing::WithParamInterface<DropActionCase> {};

// A source that is told its files were moved may delete them, so a drop is only ever a copy or
// a link, whatever the source proposes.
TEST_P(DropActionTest, shouldTakeADropOnlyAsACopyOrALink) {
    const DropActionCase& c = GetParam();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/data/a.csv"))});
    const QPointF middle(list_.viewport()->rect().center());
    QSignalSpy dropped(&list_, &FileListView::PathsDropped);
    // Shift asks for a move, Ctrl for a copy, as a person holding them does.
    const Qt::KeyboardModifiers keys =
        c.proposed == Qt::MoveAction ? Qt::ShiftModifier : Qt::ControlModifier;

    // Enter, move and drop go in the order of a real drag, and to the viewport, where the item
    // view receives drag events.
    QDragEnterEvent enter(middle.toPoint(), c.offered, &data, Qt::LeftButton, keys);
    // Qt derives the proposed action from the modifiers and the offered actions; asserting it
    // makes sure the case tests what its description says.
    ASSERT_EQ(enter.proposedAction(), c.proposed);
    QCoreApplication::sendEvent(list_.viewport(), &enter);
    QDragMoveEvent move(middle.toPoint(), c.offered, &data, Qt::LeftButton, keys);
    QCoreApplication::sendEvent(list_.viewport(), &move);
    QDropEvent drop(middle, c.offered, &data, Qt::LeftButton, keys);
    QCoreApplication::sendEvent(list_.viewport(), &drop);

    // Each of the three events must be accepted exactly when the drop is taken, and must then
    // carry the taken action rather than the proposed one.
    const bool taken = c.taken != Qt::IgnoreAction;
    for (const QDropEvent* event :
         {static_cast<QDropEvent*>(&enter), static_cast<QDropEvent*>(&move), &drop}) {
        EXPECT_EQ(event->isAccepted(), taken);
        if (taken) {
            EXPECT_EQ(event->dropAction(), c.taken);
        }
    }
    // PathsDropped fires once for a taken drop and never for a refused one.
    EXPECT_EQ(dropped.size(), taken ? 1 : 0);
}

// A proposed move becomes a copy when copying is offered, and otherwise a link; with only a move
// offered there is nothing left to take, so the drop is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, DropActionTest,
    ::testing::Values(
        DropActionCase{"a move proposed beside a copy", Qt::CopyAction | Qt::MoveAction,
                       Qt::MoveAction, Qt::CopyAction},
        DropActionCase{"a copy proposed", Qt::CopyAction | Qt::MoveAction | Qt::LinkAction,
                       Qt::CopyAction, Qt::CopyAction},
        DropActionCase{"a move proposed beside a link", Qt::MoveAction | Qt::LinkAction,
                       Qt::MoveAction, Qt::LinkAction},
        DropActionCase{"only a move offered", Qt::MoveAction, Qt::MoveAction, Qt::IgnoreAction}),
    test::NameFromWhat());

TEST_F(FileListViewTest, shouldSelectWithoutScrollingAndScrollOnlyToShowAnItem) {
    for (int i = 1; i <= 40; ++i) {
        list_.Append(QStringLiteral("/%1.csv").arg(i));
    }
    // Lets the view lay out the forty new rows, which overflow the 169-pixel list, so that
    // visualRect reports where they are now.
    QCoreApplication::processEvents();
    const QRect rows = list_.viewport()->rect();
    const auto inView = [&](int position) {
        return rows.intersects(list_.visualRect(list_.model()->index(position - 1, 0)));
    };
    ASSERT_FALSE(inView(30));
    list_.SelectItem(30);
    EXPECT_EQ(list_.SelectedPosition(), 30);
    EXPECT_TRUE(inView(1));
    // Selecting does not scroll: row 1 stays in view and row 30 stays out of it until
    // EnsureVisible brings it in.
    EXPECT_FALSE(inView(30));
    list_.EnsureVisible(30);
    EXPECT_TRUE(inView(30));
    // The keyboard moves the selection and the list follows it.
    list_.setFocus();
    QTest::keyClick(&list_, Qt::Key_Home);
    // Home moves the current item to the first one, and the view scrolls back to show it.
    EXPECT_TRUE(inView(1));
}

TEST_F(FileListViewTest, shouldFindNoItemOutsideTheRowsInView) {
    for (int i = 1; i <= 40; ++i) {
        list_.Append(QStringLiteral("/%1.csv").arg(i));
    }
    // Scrolls to the middle, so that rows lie hidden both above and below the view.
    list_.EnsureVisible(20);
    QCoreApplication::processEvents();
    const QWidget& rows = *list_.viewport();
    const int x = 5;
    const int top = list_.HitTest(rows.mapTo(&list_, QPoint(x, 0)));
    ASSERT_GT(top, 1);
    const int bottom = list_.HitTest(rows.mapTo(&list_, QPoint(x, rows.height() - 1)));
    // These two checks show that rows are hidden above and below, so each 0 that follows comes
    // from the point's place and not from a lack of entries.
    ASSERT_LT(bottom, 40);
    // Over the header, and past the lower edge with entries hidden there.
    EXPECT_EQ(list_.HitTest(rows.mapTo(&list_, QPoint(x, -2))), 0);
    // In list coordinates, y of 2 lies above the viewport, over the header or the frame.
    EXPECT_EQ(list_.HitTest(QPoint(x, 2)), 0);
    EXPECT_EQ(list_.HitTest(rows.mapTo(&list_, QPoint(x, rows.height() + 2))), 0);
    EXPECT_EQ(list_.HitTest(rows.mapTo(&list_, QPoint(x, rows.height() + 60))), 0);
}

}  // namespace
}  // namespace tabulon
