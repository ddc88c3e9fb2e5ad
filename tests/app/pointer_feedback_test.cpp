// Dragging entries of the window's list and the pointer shapes over its controls, with real
// mouse events on the offscreen window.
#include <QBuffer>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <filesystem>

#include "app/appearance.h"
#include "form1_fixture.h"
#include "support/case_name.h"

namespace tabulon::test {
namespace {

// The six push buttons, each checked for the hand pointer and hovered while the hourglass shows.
const char* const kPushButtons[] = {"PushButton1", "PushButton2", "PushButton3",
                                    "PushButton4", "PushButton5", "PushButton7"};

// An icon file of one square image of `size` pixels.
std::string IconBytes(int size) {
    // Draws a black square of the given size and encodes it as ICO in memory with Qt's image
    // writer, so a test can place a valid icon of a known size.
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "ICO");
    return bytes.toStdString();
}

std::string Shipped(const char* name) {
    // The pointer files kept with the resources, which StartWith copies beside the program.
    return std::string(TABULON_RESOURCES_DIR) + "/pointers/" + name;
}

class PointerFeedbackTest : public Form1Test {
protected:
    // Copies the named pointer files into the program folder before Start, so they are there when
    // the form loads, then lists a, b, c and d.
    void StartWith(std::initializer_list<const char*> pointerFiles) {
        for (const char* name : pointerFiles) {
            std::filesystem::copy_file(Shipped(name), test::Below(program_, "") + name);
        }
        Start();
        ListFiles({"/data/a.csv", "/data/b.csv", "/data/c.csv", "/data/d.csv"});
    }

    QPoint Row(int position) const {
        // Gives the centre of the row at a position counted from 1, in viewport coordinates, where
        // the list takes its mouse events.
        return List().visualRect(List().model()->index(position - 1, 0)).center();
    }
    void Press(QPoint at) { QTest::mousePress(List().viewport(), Qt::LeftButton, {}, at); }
    void MoveTo(QPoint at) { QTest::mouseMove(List().viewport(), at); }
    void Release(QPoint at) { QTest::mouseRelease(List().viewport(), Qt::LeftButton, {}, at); }
    // Moves one row at a time, so every row in between is crossed. For example, Drag(4, 3) presses
    // on row 4, moves to row 3 and releases there. When from equals to, there is no move.
    void Drag(int from, int to) {
        Press(Row(from));
        for (int step = from; step != to;) {
            step += to > from ? 1 : -1;
            MoveTo(Row(step));
        }
        Release(Row(to));
    }

    // The pointer over a control, at a spot of it that no child covers, as the window system
    // reports it to the window.
    void Hover(const QWidget& control, QPoint at = {}) {
        // A null point means the centre. Callers pass a corner where a child covers the centre, as
        // for the form and the frames.
        const QPoint inControl = at.isNull() ? control.rect().center() : at;
        // The move goes to the window's QWindow, not to the widget. Qt then finds the widget under
        // the point and sends it the enter and leave events a real pointer would cause.
        QTest::mouseMove(form_->windowHandle(), control.mapTo(form_.get(), inControl));
    }
    void Hover(const char* name, QPoint at = {}) { Hover(Get<QWidget>(name), at); }

    // The button goes up over a message box, so the list never hears of it.
    static void ReleaseOverABox() {
        // The release goes to a separate, unshown widget, so the list sees a press with no
        // matching release.
        QLineEdit box;
        QTest::mouseRelease(&box, Qt::LeftButton);
    }

    // The shape shown over the list's rows.
    Qt::CursorShape ListShape() const { return List().viewport()->cursor().shape(); }

    // The first letter of each listed file's name.
    QString Order() const {
        // After b is moved to the top of a, b, c, d this gives "bacd".
        QString names;
        for (const QString& path : Listed()) {
            names += QFileInfo(path).fileName().left(1);
        }
        return names;
    }
};

TEST_F(PointerFeedbackTest, shouldShowTheDragImageOnTheListFromAClickUntilTheRelease) {
    StartWith({"drag.ico"});
    Press(Row(2));
    // Pressing row 2 switches the list to the drag image while Qt's own drag and drop stays off,
    // so the reorder is done by the list's own mouse handling.
    EXPECT_EQ(form_->ListPointer(), Form1::kCustomPointer);
    EXPECT_EQ(List().cursor().shape(), Qt::BitmapCursor);
    EXPECT_FALSE(List().dragEnabled());
    MoveTo(Row(1));
    EXPECT_EQ(List().cursor().shape(), Qt::BitmapCursor);
    Release(Row(1));
    // The release restores the arrow and drops b into row 1, giving b, a, c, d.
    EXPECT_EQ(form_->ListPointer(), Form1::kArrowPointer);
    EXPECT_EQ(List().cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(Order(), QStringLiteral("bacd"));
}

TEST_F(PointerFeedbackTest, shouldLoadTheDragImageAnewOnEveryClick) {
    StartWith({});
    // The file is written after Start, so only a load at each press can see it. The 24-pixel
    // image, with its hot spot at its centre, shows that the second press read the file anew.
    MakeFile(program_, "drag.ico", IconBytes(16));
    Press(Row(1));
    EXPECT_EQ(List().cursor().pixmap().size(), QSize(16, 16));
    Release(Row(1));
    MakeFile(program_, "drag.ico", IconBytes(24));
    Press(Row(1));
    EXPECT_EQ(List().cursor().pixmap().size(), QSize(24, 24));
    EXPECT_EQ(List().cursor().hotSpot(), QPoint(12, 12));
    Release(Row(1));
}

class UnusableDragImageTest : public PointerFeedbackTest,
                              public ::testing::WithParamInterface<const char*> {};

// Without a usable image the list still enters the custom-pointer state but shows another shape.
// Dragging c from row 3 to row 4 still gives a, b, d, c, with no message box.
TEST_P(UnusableDragImageTest, shouldKeepTheListUsableAndFinishTheClick) {
    StartWith({});
    if (std::string_view(GetParam()) == "not an icon") {
        MakeFile(program_, "drag.ico", "GIF89a, or so it says");
    } else if (std::string_view(GetParam()) == "a folder") {
        MakeFolder(test::Below(program_, "drag.ico"));
    }
    Press(Row(3));
    EXPECT_EQ(form_->ListPointer(), Form1::kCustomPointer);
    EXPECT_NE(List().cursor().shape(), Qt::BitmapCursor);
    EXPECT_FALSE(List().dragEnabled());
    MoveTo(Row(4));
    Release(Row(4));
    EXPECT_EQ(Order(), QStringLiteral("abdc"));
    EXPECT_TRUE(desktop_.boxes.empty()) << desktop_.Texts().join(QLatin1Char('\n')).toStdString();
}

// CaseName turns each description into a test name.
INSTANTIATE_TEST_SUITE_P(Cases, UnusableDragImageTest,
                         ::testing::Values("missing", "not an icon", "a folder"),
                         [](const auto& param) { return CaseName(param.param); });

TEST_F(PointerFeedbackTest, shouldShowTheHandOverEveryPushButtonAndTheNormalPointerElsewhere) {
    StartWith({"HAND-M.CUR"});
    for (const char* button : kPushButtons) {
        SCOPED_TRACE(button);
        // Each round starts from a corner of the form, where the default pointer must show.
        Hover("Form1", QPoint(3, 3));
        ASSERT_EQ(form_->MousePointer(), Form1::kDefaultPointer);
        Hover(button);
        EXPECT_EQ(form_->MousePointer(), Form1::kCustomPointer);
        // With the hand file loaded, the form and the button both get a bitmap cursor.
        EXPECT_EQ(form_->cursor().shape(), Qt::BitmapCursor);
        EXPECT_EQ(Get<QWidget>(button).cursor().shape(), Qt::BitmapCursor);
    }
    const std::pair<const char*, QPoint> elsewhere[] = {
        {"Form1", QPoint(3, 3)}, {"Frame1", QPoint(4, 4)},   {"Frame2", QPoint(4, 4)},
        {"Option1", QPoint()},   {"ProgressBar1", QPoint()}, {"ListView1", QPoint()},
    };
    for (const auto& [name, at] : elsewhere) {
        SCOPED_TRACE(name);
        // Each round starts over a button, so the check is on the change back to the default
        // pointer.
        Hover("PushButton1");
        ASSERT_EQ(form_->MousePointer(), Form1::kCustomPointer);
        if (std::string_view(name) == "ListView1") {
            // The list is reached through its viewport, the same way the drag helpers reach it.
            MoveTo(Row(1));
        } else {
            Hover(name, at);
        }
        EXPECT_EQ(form_->MousePointer(), Form1::kDefaultPointer);
        EXPECT_EQ(form_->cursor().shape(), Qt::ArrowCursor);
    }
}

TEST_F(PointerFeedbackTest, shouldShowTheNormalPointerOverTheListsHeaderAndScrollBar) {
    StartWith({"HAND-M.CUR"});
    // Forty more entries make the list taller than its viewport, so its vertical scroll bar shows.
    // processEvents lets the layout update before isVisible is checked.
    for (int i = 0; i < 40; ++i) {
        List().Append(QStringLiteral("/data/more/%1.csv").arg(i));
    }
    QCoreApplication::processEvents();
    const QWidget* parts[] = {List().header(), List().verticalScrollBar()};
    for (const QWidget* part : parts) {
        SCOPED_TRACE(part->metaObject()->className());
        ASSERT_TRUE(part->isVisible());
        // Straight from a button onto the part, without crossing the list's border.
        Hover("PushButton1");
        ASSERT_EQ(form_->MousePointer(), Form1::kCustomPointer);
        Hover(*part);
        EXPECT_EQ(form_->MousePointer(), Form1::kDefaultPointer);
        EXPECT_EQ(part->cursor().shape(), Qt::ArrowCursor);
    }
}

TEST_F(PointerFeedbackTest, shouldShowTheNormalPointerOverButtonsWithoutAHandFile) {
    StartWith({});
    Hover("PushButton3");
    // Without HAND-M.CUR the state still turns custom, but the shape stays the arrow and no box
    // reports the absent file.
    EXPECT_EQ(form_->MousePointer(), Form1::kCustomPointer);
    EXPECT_EQ(form_->cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(desktop_.boxes.empty());
}

TEST_F(PointerFeedbackTest, shouldNeverReplaceTheHourglassButStillReorder) {
    StartWith({"HAND-M.CUR", "drag.ico"});
    // Moves d above c, giving a, b, d, c.
    Drag(4, 3);
    ASSERT_EQ(ListShape(), Qt::ArrowCursor);
    form_->SetMousePointer(Form1::kHourglass);
    // The hourglass overrides the list's own shape.
    EXPECT_EQ(ListShape(), Qt::WaitCursor);
    // The whole window shows the hourglass, the text boxes too.
    for (const char* box : {"Text1", "Text2"}) {
        EXPECT_EQ(Get<QLineEdit>(box).cursor().shape(), Qt::WaitCursor) << box;
    }
    for (const char* button : kPushButtons) {
        // None of these hovers, nor the press that follows, may replace the hourglass.
        Hover(button);
    }
    Hover("Form1", QPoint(3, 3));
    Hover("Frame2", QPoint(4, 4));
    // The drag still works under the hourglass: a goes from row 1 to row 3, giving b, d, a, c.
    Press(Row(1));
    EXPECT_EQ(ListShape(), Qt::WaitCursor);
    MoveTo(Row(2));
    MoveTo(Row(3));
    Release(Row(3));
    EXPECT_EQ(form_->MousePointer(), Form1::kHourglass);
    EXPECT_EQ(form_->cursor().shape(), Qt::WaitCursor);
    // The list's own pointer went back to the arrow on release, but the shape shown stays the wait
    // cursor while the hourglass lasts.
    EXPECT_EQ(form_->ListPointer(), Form1::kArrowPointer);
    EXPECT_EQ(ListShape(), Qt::WaitCursor);
    EXPECT_EQ(Order(), QStringLiteral("bdac"));
    // Without the hourglass the list shows its own pointer again.
    form_->SetMousePointer(Form1::kDefaultPointer);
    EXPECT_EQ(ListShape(), Qt::ArrowCursor);
    for (const char* box : {"Text1", "Text2"}) {
        EXPECT_EQ(Get<QLineEdit>(box).cursor().shape(), Qt::IBeamCursor) << box;
    }
    Hover("PushButton1");
    EXPECT_EQ(form_->MousePointer(), Form1::kCustomPointer);
}

TEST_F(PointerFeedbackTest, shouldReorderDuringARunThatYieldsAndKeepItsHourglass) {
    StartWith({"HAND-M.CUR"});
    List().Clear();
    const std::string in = folder_ / "in";
    const std::string out = MakeFolder(folder_ / "out");
    ListFiles({MakeFile(in, "a.csv", "a,b\n1,2\n"), MakeFile(in, "b.csv", "c,d\n3,4\n"),
               MakeFile(in, "c.csv", "e,f\n5,6\n")});
    SetOutputFolder(out);
    QStringList processed;
    std::vector<int> pointers;
    std::vector<Qt::CursorShape> listShapes;
    // Called whenever the run yields. The drag and the hovers happen once, at the first progress
    // text, and the pointer state seen then is recorded.
    desktop_.onYield = [&] {
        const QString text = Get<PercentProgressBar>("ProgressBar1").text();
        // One text can be seen on several yields, so a text is recorded only when it differs from
        // the last one.
        if (processed.isEmpty() || processed.back() != text) {
            processed.append(text);
        }
        if (processed.size() == 1 && pointers.empty()) {
            // Moves c above b while a is being processed, so the run continues with c and then b.
            Drag(3, 2);
            Hover("PushButton4");
            Hover("Frame1", QPoint(4, 4));
            MoveTo(Row(1));
            pointers.push_back(form_->MousePointer());
            listShapes.push_back(ListShape());
        }
    };
    Click("PushButton2");
    EXPECT_EQ(pointers, std::vector<int>({Form1::kHourglass}));
    EXPECT_EQ(listShapes, std::vector<Qt::CursorShape>({Qt::WaitCursor}));
    EXPECT_EQ(processed,
              QStringList({QStringLiteral("Processing: a.csv"), QStringLiteral("Processing: c.csv"),
                           QStringLiteral("Processing: b.csv")}));
    // "Done." is the only box. After the run the default pointer and the list's arrow are back,
    // and every input has an output file of the same name.
    EXPECT_EQ(desktop_.Texts(), QStringList({QStringLiteral("Done.")}));
    EXPECT_EQ(form_->MousePointer(), Form1::kDefaultPointer);
    EXPECT_EQ(ListShape(), Qt::ArrowCursor);
    for (const char* name : {"a.csv", "b.csv", "c.csv"}) {
        EXPECT_TRUE(std::filesystem::exists(test::FileSystemPath(test::Below(out, "") + name)))
            << name;
    }
}

TEST_F(PointerFeedbackTest, shouldEndADragWhoseReleaseWentToTheDoneBox) {
    StartWith({"drag.ico"});
    List().Clear();
    const std::string in = folder_ / "in";
    ListFiles({MakeFile(in, "a.csv", "a,b\n1,2\n"), MakeFile(in, "b.csv", "c,d\n3,4\n"),
               MakeFile(in, "c.csv", "e,f\n5,6\n"), MakeFile(in, "d.csv", "g,h\n7,8\n")});
    SetOutputFolder(MakeFolder(folder_ / "out"));
    bool pressed = false;
    desktop_.onYield = [&] {
        // Row 1 is pressed once, at the first yield, so the button is still down when the run ends
        // with its "Done." box.
        if (!pressed) {
            pressed = true;
            Press(Row(1));
        }
    };
    Click("PushButton2");
    ASSERT_EQ(desktop_.Texts(), QStringList({QStringLiteral("Done.")}));
    // The release lands elsewhere, as it would over the box, so the list never sees it.
    ReleaseOverABox();
    MoveTo(Row(3));
    // Moving over the list afterwards must not carry on the drag: the arrow stays and a, b, c, d
    // keep their order.
    EXPECT_EQ(form_->ListPointer(), Form1::kArrowPointer);
    MoveTo(Row(2));
    MoveTo(Row(4));
    EXPECT_EQ(Order(), QStringLiteral("abcd"));
}

TEST_F(PointerFeedbackTest, shouldNotMoveAnEntryOnceTheListWasCleared) {
    StartWith({});
    // Moves b below c, giving a, c, b, d.
    Drag(2, 3);
    EXPECT_EQ(Order(), QStringLiteral("acbd"));
    Click("PushButton5");
    ListFiles({"/data/e.csv", "/data/f.csv", "/data/g.csv"});
    // Three pixels above the viewport's bottom, below the three new rows, so the press lands on no
    // entry.
    const QPoint below(Row(1).x(), List().viewport()->height() - 3);
    Press(below);
    MoveTo(Row(3));
    MoveTo(Row(1));
    Release(Row(1));
    // The press hit no entry, so the moves and the release leave e, f, g in place, even though
    // rows 2 and 3 were dragged before the clear.
    EXPECT_EQ(Order(), QStringLiteral("efg"));
}

// The pointer files that ship beside the program.
TEST(ShippedPointerTest, shouldClickWithTheFingertipOfTheHandAndTheMiddleOfTheDragImage) {
    // Loaded directly with LoadPointerFile, without any form.
    const QCursor hand = LoadPointerFile(QString::fromStdString(Shipped("HAND-M.CUR")));
    EXPECT_EQ(hand.shape(), Qt::BitmapCursor);
    // The hand clicks at 12 across and 1 down on a 32 by 32 image.
    EXPECT_EQ(hand.hotSpot(), QPoint(12, 1));
    EXPECT_EQ(hand.pixmap().deviceIndependentSize(), QSizeF(32, 32));
    const QImage image = hand.pixmap().toImage();
    // The click point is on the fingertip's outline, with nothing drawn above it.
    const double scale = hand.pixmap().devicePixelRatio();
    // Alpha must be above 192 of 255 at the hot spot and zero on the row just above it.
    EXPECT_GT(qAlpha(image.pixel(QPoint(12, 1) * scale)), 192);
    EXPECT_EQ(qAlpha(image.pixel(QPoint(12, 0) * scale)), 0);
    const QCursor drag = LoadPointerFile(QString::fromStdString(Shipped("drag.ico")));
    EXPECT_EQ(drag.shape(), Qt::BitmapCursor);
    // The drag image clicks at its centre, 16, 16 of 32 by 32.
    EXPECT_EQ(drag.hotSpot(), QPoint(16, 16));
    EXPECT_EQ(drag.pixmap().deviceIndependentSize(), QSizeF(32, 32));
}

}  // namespace
}  // namespace tabulon::test
