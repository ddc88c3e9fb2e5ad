// The main window as designed: controls, captions, measures, fonts, tab order and look.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSet>
#include <vector>

#include "form1_fixture.h"
#include "support/case_name.h"

namespace tabulon::test {
namespace {

// One control as placed in the designer: its object name, the object name of the widget it sits
// in, the text it shows, and its rectangle in twips, which the tests turn into pixels at 15 twips
// to the pixel.
struct Designed {
    const char* name;
    const char* parent;
    const char* caption;
    int left, top, width, height;  // twips
};

// In tab order.
const Designed kDesign[] = {
    {"ListView1", "Form1", "", 120, 135, 7800, 2535},
    {"Frame2", "Form1", "Use character(s) as delimiter", 120, 3750, 7800, 735},
    {"Option1", "Frame2", "Comma", 240, 300, 1335, 255},
    {"Option2", "Frame2", "Comma-space", 2040, 300, 1965, 255},
    {"ProgressBar1", "Form1", "Progress Bar", 120, 6000, 7800, 405},
    {"PushButton1", "Form1", "Add File(s)", 120, 2760, 3840, 405},
    {"PushButton4", "Form1", "Add All File(s) In Folder", 4080, 2760, 3840, 405},
    {"PushButton2", "Form1", "Start Converting", 120, 5475, 7800, 405},
    {"Frame1", "Form1", "Save Results To This Folder", 120, 4545, 7800, 810},
    {"Text1", "Frame1", "", 240, 300, 6620, 345},
    {"PushButton7", "Frame1", "...", 6960, 300, 600, 345},
    {"PushButton3", "Form1", "Load Sample/Example Files", 4080, 3270, 3840, 405},
    {"PushButton5", "Form1", "Clear List", 120, 3270, 3840, 405},
    {"Option5", "Frame2", "Other", 4440, 300, 1335, 255},
    {"Text2", "Frame2", "", 5280, 240, 1095, 375},
};

// Below the designed controls, in tab order after them.
const Designed kInputFrame[] = {
    {"Frame3", "Form1", "Input", 120, 6525, 7800, 735},
    {"Label1", "Frame3", "Separator:", 240, 300, 1000, 255},
    {"Combo1", "Frame3", "Comma (,)", 1260, 240, 2500, 375},
    {"Check1", "Frame3", "Standard CSV (quoted fields)", 4440, 300, 3240, 255},
};

// Every control, the designed ones first.
std::vector<Designed> AllControls() {
    // The designed controls come first and the Input frame's four after them, so the tab-order
    // test expects the Input frame's controls to follow the designed ones.
    std::vector<Designed> all(std::begin(kDesign), std::end(kDesign));
    all.insert(all.end(), std::begin(kInputFrame), std::end(kInputFrame));
    return all;
}

// Returns the text a control shows, taken from the first Qt type it casts to. Buttons are tried
// first, so push, radio and check buttons all give text(); a group box gives its title and a combo
// box its current item. Any other widget, such as the file list, gives an empty string, which
// matches its "" caption.
QString CaptionOf(const QWidget& control) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) {
        return button->text();
    }
    if (const auto* frame = qobject_cast<const QGroupBox*>(&control)) {
        return frame->title();
    }
    if (const auto* box = qobject_cast<const QLineEdit*>(&control)) {
        return box->text();
    }
    if (const auto* bar = qobject_cast<const QProgressBar*>(&control)) {
        return bar->text();
    }
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        return label->text();
    }
    if (const auto* box = qobject_cast<const QComboBox*>(&control)) {
        return box->currentText();
    }
    return {};
}

class Form1LayoutTest : public Form1Test {
protected:
    // Only Build, without start-up, so each test sees the window exactly as designed, before any
    // stored choice is read.
    Form1LayoutTest() { Build(); }
};

TEST_F(Form1LayoutTest, shouldPlaceEveryControlWhereItWasDesigned) {
    for (const Designed& control : AllControls()) {
        SCOPED_TRACE(control.name);
        const auto& widget = Get<QWidget>(control.name);
        EXPECT_EQ(widget.parentWidget()->objectName(), QLatin1String(control.parent));
        EXPECT_EQ(CaptionOf(widget), QLatin1String(control.caption));
        // Left and top use integer division, while width and height are rounded. For example,
        // Text1's width of 6620 twips gives qRound(441.33) = 441 pixels, Label1's 1000 gives 67,
        // and Option5's left of 4440 gives exactly 296.
        EXPECT_EQ(widget.geometry(),
                  QRect(control.left / 15, control.top / 15, qRound(control.width / 15.0),
                        qRound(control.height / 15.0)));
        EXPECT_FALSE(widget.accessibleName().isEmpty());
    }
}

TEST_F(Form1LayoutTest, shouldGiveEveryControlItsOwnAccessibleName) {
    // Equal names collapse in the set, so the two sizes match only when none of the 19 controls
    // shares an accessible name with another.
    QSet<QString> names;
    for (const Designed& control : AllControls()) {
        names.insert(Get<QWidget>(control.name).accessibleName());
    }
    EXPECT_EQ(names.size(), static_cast<qsizetype>(AllControls().size()));
    EXPECT_EQ(Get<QWidget>("Combo1").accessibleName(), QStringLiteral("Input separator"));
}

TEST_F(Form1LayoutTest, shouldVisitTheControlsInTheDesignedTabOrder) {
    QStringList designed;
    QSet<QString> ours;
    for (const Designed& control : AllControls()) {
        designed.append(QLatin1String(control.name));
        ours.insert(QLatin1String(control.name));
    }
    QStringList visited;
    const QWidget* first = &Get<QWidget>("ListView1");
    // Walks the focus chain from the list and keeps only the named controls, skipping any other
    // widget in the chain. The walk stops once it has gathered as many names as were designed, or
    // when it comes back round to the list. A control missing from the chain therefore gives a
    // shorter list and a failed comparison, not an endless loop.
    for (const QWidget* widget = first; visited.size() < designed.size();) {
        if (ours.contains(widget->objectName())) {
            visited.append(widget->objectName());
        }
        widget = widget->nextInFocusChain();
        if (widget == first) {
            break;
        }
    }
    EXPECT_EQ(visited, designed);
}

TEST_F(Form1LayoutTest, shouldBeAFixedWhiteWindowThatCanBeMinimizedButNotMaximized) {
    EXPECT_EQ(form_->windowTitle(), QStringLiteral("Form1"));
    // As designed (536 by 435), and the Input frame below.
    EXPECT_EQ(form_->minimumSize(), QSize(536, 492));
    // Equal minimum and maximum sizes fix the window's size. The height of 492 is Frame3's bottom
    // (6525 + 735 twips = 435 + 49 = 484 pixels) plus the same 8-pixel margin the controls keep on
    // the left (120 twips).
    EXPECT_EQ(form_->maximumSize(), QSize(536, 492));
    EXPECT_TRUE(form_->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(form_->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(form_->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    // Only these widgets are checked for a white background; the other controls are not.
    for (const char* name : {"Form1", "Frame1", "Frame2", "Option1", "Option2", "Option5"}) {
        EXPECT_EQ(Get<QWidget>(name).palette().color(QPalette::Window), QColor(Qt::white)) << name;
    }
}

TEST_F(Form1LayoutTest, shouldUseArialBoldNinePointsAndPushButtonsOfElevenAndAQuarter) {
    for (const Designed& control : AllControls()) {
        const QFont font = Get<QWidget>(control.name).font();
        // Push buttons are known by their name prefix alone, and they are the only controls
        // expected at 11.25 points.
        const bool pushButton = QLatin1String(control.name).startsWith(QLatin1String("Push"));
        EXPECT_EQ(font.family(), QStringLiteral("Arial")) << control.name;
        EXPECT_TRUE(font.bold()) << control.name;
        EXPECT_DOUBLE_EQ(font.pointSizeF(), pushButton ? 11.25 : 9.0) << control.name;
    }
}

TEST_F(Form1LayoutTest, shouldStartWithOtherSelectedEmptyBoxesAndAnIdleProgressBar) {
    EXPECT_TRUE(Get<QRadioButton>("Option5").isChecked());
    EXPECT_FALSE(Get<QRadioButton>("Option1").isChecked());
    EXPECT_FALSE(Get<QRadioButton>("Option2").isChecked());
    EXPECT_TRUE(Get<QLineEdit>("Text1").text().isEmpty());
    EXPECT_TRUE(Get<QLineEdit>("Text2").text().isEmpty());
    // ProgressBar1 holds a percentage as a double, not Qt's integer value.
    const auto& bar = Get<PercentProgressBar>("ProgressBar1");
    EXPECT_EQ(bar.Percent(), 0.0);
    EXPECT_TRUE(bar.isTextVisible());
    EXPECT_EQ(form_->MousePointer(), Form1::kDefaultPointer);
    EXPECT_EQ(List().toolTip(),
              QStringLiteral("Drag and drop files here. Double-click item to remove it. Move | "
                             "line to right and out of window to reveal full names."));
    // Nothing was stored by building the window.
    EXPECT_EQ(Stored("Delimiter"), QStringLiteral("(absent)"));
}

TEST_F(Form1LayoutTest, shouldOfferTheFourSeparatorsAndStartPlainWithCommas) {
    const auto& separator = Get<QComboBox>("Combo1");
    QStringList offered;
    for (int i = 0; i < separator.count(); ++i) {
        offered.append(separator.itemText(i));
    }
    EXPECT_EQ(offered, QStringList({QStringLiteral("Comma (,)"), QStringLiteral("Semicolon (;)"),
                                    QStringLiteral("Tab"), QStringLiteral("Pipe (|)")}));
    EXPECT_FALSE(Get<QCheckBox>("Check1").isChecked());
    // Label1 is tied to the combo box as its buddy.
    EXPECT_EQ(Get<QLabel>("Label1").buddy(), &separator);
    // Each says in a sentence what it does, to the pointer and to a screen reader.
    for (const char* name : {"Combo1", "Check1"}) {
        const auto& control = Get<QWidget>(name);
        EXPECT_TRUE(control.toolTip().endsWith(QLatin1Char('.'))) << name;
        EXPECT_EQ(control.accessibleDescription(), control.toolTip()) << name;
    }
    // Neither input choice is written while the window is being built.
    EXPECT_EQ(Stored("Input Separator"), QStringLiteral("(absent)"));
    EXPECT_EQ(Stored("Standard CSV"), QStringLiteral("(absent)"));
}

TEST_F(Form1LayoutTest, shouldDrawAProgressTextAsGivenWithoutPlaceholders) {
    auto& bar = Get<PercentProgressBar>("ProgressBar1");
    // 100 / 3 is 33.333…, which lies within 0.005 of 33.33 and tests that a fractional percent is
    // kept.
    bar.SetPercent(100.0 / 3);
    // Qt's progress bar normally replaces %p and %v in its format, but this text must come back
    // with both left as written.
    bar.SetText(QStringLiteral("Processing: 100%p %v.csv"));
    EXPECT_EQ(bar.text(), QStringLiteral("Processing: 100%p %v.csv"));
    EXPECT_NEAR(bar.Percent(), 33.33, 0.005);
    // A percent above 100 throws and leaves the earlier 33.33 in place.
    EXPECT_THROW(bar.SetPercent(100.5), std::exception);
    EXPECT_NEAR(bar.Percent(), 33.33, 0.005);
}

TEST_F(Form1LayoutTest, shouldAppearInTheMiddleOfTheScreenWhenFirstShown) {
    form_->show();
    const QRect screen = form_->screen()->availableGeometry();
    // Allows up to 2 pixels of Manhattan distance between the frame's centre and the centre of the
    // available screen, to absorb the rounding that comes from halving odd sizes.
    EXPECT_LE((form_->frameGeometry().center() - screen.center()).manhattanLength(), 2);
}

}  // namespace
}  // namespace tabulon::test
