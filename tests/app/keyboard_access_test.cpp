// The window without a mouse: Tab through the controls in the designed order, Space or Enter on
// the push buttons, Ctrl and the arrow keys to reorder the list, and the names a screen reader
// announces.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include "form1_fixture.h"

namespace tabulon::test {
namespace {

// Each test starts the form and makes its window the active one before any key is sent, because Qt
// gives keyboard focus, and so a non-null QApplication::focusWidget, only to widgets of the active
// window. The EXPECT fails the test early if the window never becomes active.
class KeyboardAccessTest : public Form1Test {
protected:
    KeyboardAccessTest() {
        Start();
        form_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    }

    // The controls that Tab visits from the list until it comes back to the list.
    QStringList TabOrder() {
        List().setFocus();
        QStringList visited;
        // The 40 presses bound the walk. If Tab never comes back to ListView1, the loop stops with
        // 40 names, which fails the comparison instead of hanging.
        for (int presses = 0; presses < 40; ++presses) {
            // Each press goes to whatever widget holds focus now, so the walk follows the chain
            // from wherever the previous press left it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            const QString name = QApplication::focusWidget()->objectName();
            // The list is both the start and the stop, so it never appears in the result.
            if (name == QLatin1String("ListView1")) {
                break;
            }
            visited.append(name);
        }
        return visited;
    }
};

TEST_F(KeyboardAccessTest, shouldTabThroughTheControlsInTheDesignedOrder) {
    // Of the delimiter options Tab visits the selected one, in its own place.
    Get<QRadioButton>("Option5").click();
    // Only the checked option of the exclusive group takes part in the Tab chain, so Option5 shows
    // up while Option1 and Option2 do not. With Option5 checked, Text2 is enabled and follows it.
    EXPECT_EQ(TabOrder(), QStringList({QStringLiteral("PushButton1"), QStringLiteral("PushButton4"),
                                       QStringLiteral("PushButton2"), QStringLiteral("Text1"),
                                       QStringLiteral("PushButton7"), QStringLiteral("PushButton3"),
                                       QStringLiteral("PushButton5"), QStringLiteral("Option5"),
                                       QStringLiteral("Text2"), QStringLiteral("Combo1"),
                                       QStringLiteral("Check1")}));
    // "Comma" disables the delimiter box, which Tab then passes over.
    Get<QRadioButton>("Option1").click();
    // Now Option1 is the checked one and sits right after the list. Option5 drops out of its
    // place, and the disabled Text2 is skipped, so there are 10 names instead of 11.
    EXPECT_EQ(TabOrder(), QStringList({QStringLiteral("Option1"), QStringLiteral("PushButton1"),
                                       QStringLiteral("PushButton4"), QStringLiteral("PushButton2"),
                                       QStringLiteral("Text1"), QStringLiteral("PushButton7"),
                                       QStringLiteral("PushButton3"), QStringLiteral("PushButton5"),
                                       QStringLiteral("Combo1"), QStringLiteral("Check1")}));
}

TEST_F(KeyboardAccessTest, shouldMoveBetweenTheDelimiterOptionsWithTheArrowKeys) {
    auto& comma = Get<QRadioButton>("Option1");
    comma.click();
    comma.setFocus();
    // Right moves both the check and the focus to the next option of the group, and "Delimiter" is
    // stored at once, without leaving the control.
    QTest::keyClick(&comma, Qt::Key_Right);
    EXPECT_TRUE(Get<QRadioButton>("Option2").isChecked());
    EXPECT_EQ(Stored("Delimiter"), QStringLiteral("2"));
    // Sent to the focus widget, which the previous arrow moved to Option2. Option5 then stores
    // "3", so the stored digit is not the one in the control's name.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_TRUE(Get<QRadioButton>("Option5").isChecked());
    EXPECT_EQ(Stored("Delimiter"), QStringLiteral("3"));
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("Option5"));
}

TEST_F(KeyboardAccessTest, shouldChooseHowFilesAreReadWithTheKeyboard) {
    auto& separator = Get<QComboBox>("Combo1");
    separator.setFocus();
    // Down changes the combo's current item directly, without opening its popup. Each change is
    // stored at once, with the input separator stored as the character itself.
    QTest::keyClick(&separator, Qt::Key_Down);
    EXPECT_EQ(separator.currentText(), QStringLiteral("Semicolon (;)"));
    EXPECT_EQ(Stored("Input Separator"), QStringLiteral(";"));
    // End jumps to the last item, whose stored separator is "|".
    QTest::keyClick(&separator, Qt::Key_End);
    EXPECT_EQ(Stored("Input Separator"), QStringLiteral("|"));
    auto& standard = Get<QCheckBox>("Check1");
    standard.setFocus();
    // Space toggles the check box, and the setting holds its state as the words "True" and
    // "False".
    QTest::keyClick(&standard, Qt::Key_Space);
    EXPECT_TRUE(standard.isChecked());
    EXPECT_EQ(Stored("Standard CSV"), QStringLiteral("True"));
    QTest::keyClick(&standard, Qt::Key_Space);
    EXPECT_EQ(Stored("Standard CSV"), QStringLiteral("False"));
}

// One key to try on the push buttons. `what` becomes the suffix of the test's name, so it must be
// usable as an identifier.
struct PressKey {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

// Parameterized on PressKey, so each instance runs the whole fixture, window activation included.
class PushButtonKeyCase : public KeyboardAccessTest,
                          public ::testing::WithParamInterface<PressKey> {};

TEST_P(PushButtonKeyCase, shouldPressEveryPushButtonWithTheKey) {
    // The buttons do their real work one after another on the same window, so the checks after the
    // loop see the joint effect of all six presses.
    for (const char* name : {"PushButton1", "PushButton2", "PushButton3", "PushButton4",
                             "PushButton5", "PushButton7"}) {
        SCOPED_TRACE(name);
        auto& button = Get<QPushButton>(name);
        QSignalSpy clicks(&button, &QPushButton::clicked);
        button.setFocus();
        // Qt::Key_Enter with KeypadModifier is the keypad's Enter, as distinct from Return on the
        // main keyboard.
        QTest::keyClick(&button, GetParam().key, GetParam().modifiers);
        EXPECT_EQ(clicks.count(), 1);
    }
    EXPECT_TRUE(desktop_.Texts().contains(QStringLiteral("No files added.")));
    EXPECT_EQ(List().Count(), 0);  // loaded by PushButton3, cleared by PushButton5
}

// The generator names the instances .../Space, .../Enter and .../KeypadEnter.
INSTANTIATE_TEST_SUITE_P(Keys, PushButtonKeyCase,
                         ::testing::Values(PressKey{"Space", Qt::Key_Space, Qt::NoModifier},
                                           PressKey{"Enter", Qt::Key_Return, Qt::NoModifier},
                                           PressKey{"KeypadEnter", Qt::Key_Enter,
                                                    Qt::KeypadModifier}),
                         [](const auto& param) { return std::string(param.param.what); });

TEST_F(KeyboardAccessTest, shouldPressAPushButtonOnceWhileEnterIsHeld) {
    auto& button = Get<QPushButton>("PushButton5");
    QSignalSpy clicks(&button, &QPushButton::clicked);
    button.setFocus();
    QTest::keyPress(&button, Qt::Key_Return);
    // The last argument marks this press as auto-repeat, as the window system sends while a key is
    // held. Such a press must not click again, so one press, one repeat and one release still
    // count one click.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&button, &repeat);
    QTest::keyRelease(&button, Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(KeyboardAccessTest, shouldMoveTheSelectedEntryWithCtrlAndTheArrowKeysDuringARunToo) {
    SetOutputFolder(MakeFolder(folder_ / "out"));
    const std::string in = MakeFolder(folder_ / "in");
    ListFiles({MakeFile(in, "a.csv", "a,b\n1,2\n"), MakeFile(in, "b.csv", "c,d\n3,4\n"),
               MakeFile(in, "c.csv", "e,f\n5,6\n")});
    QStringList processed;
    // onYield is called each time the run yields, so the lambda acts in the middle of processing.
    desktop_.onYield = [&] {
        const QString shown = Get<PercentProgressBar>("ProgressBar1").text();
        // One file's progress text can be seen on several yields, so each text is recorded once.
        if (shown.startsWith(QStringLiteral("Processing: ")) && !processed.contains(shown)) {
            processed.append(shown);
        }
        // Runs only once, because after SelectItem the selected position is no longer 0. With a,
        // b, c listed, selecting position 2 and pressing Ctrl+Down moves b below c, so the run,
        // which reads the live list, goes a, c, b.
        if (processed.size() == 1 && List().SelectedPosition() == 0) {
            List().SelectItem(2);
            QTest::keyClick(&List(), Qt::Key_Down, Qt::ControlModifier);
        }
    };
    Click("PushButton2");
    EXPECT_EQ(processed,
              QStringList({QStringLiteral("Processing: a.csv"), QStringLiteral("Processing: c.csv"),
                           QStringLiteral("Processing: b.csv")}));
    // After the run b is still selected at position 3. Ctrl+Up, here with the keypad flag that
    // keypad arrows carry, moves it back to position 2, giving a, b, c.
    QTest::keyClick(&List(), Qt::Key_Up, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(Listed(), QStringList({QString::fromStdString(test::Below(in, "a.csv")),
                                     QString::fromStdString(test::Below(in, "b.csv")),
                                     QString::fromStdString(test::Below(in, "c.csv"))}));
    EXPECT_EQ(List().SelectedPosition(), 2);
    // A screen reader tells how.
    const QString told =
        QAccessible::queryAccessibleInterface(&List())->text(QAccessible::Description);
    EXPECT_TRUE(told.contains(QStringLiteral("Ctrl+Up"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("Ctrl+Down"))) << told.toStdString();
}

TEST_F(KeyboardAccessTest, shouldNameEveryControlForAScreenReader) {
    QSet<QString> names;
    const char* const controls[] = {
        "ListView1",   "Frame2",      "Option1", "Option2", "ProgressBar1", "PushButton1",
        "PushButton4", "PushButton2", "Frame1",  "Text1",   "PushButton7",  "PushButton3",
        "PushButton5", "Option5",     "Text2",   "Frame3",  "Combo1",       "Check1"};
    for (const char* name : controls) {
        SCOPED_TRACE(name);
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(&Get<QWidget>(name));
        // The ASSERT ends the whole test at the first control without an interface, before text()
        // would be called on null.
        ASSERT_NE(reader, nullptr);
        const QString spoken = reader->text(QAccessible::Name);
        EXPECT_FALSE(spoken.isEmpty());
        names.insert(spoken);
    }
    // The set drops duplicates, so equal sizes mean no two of the 18 controls share a spoken name.
    EXPECT_EQ(names.size(), static_cast<qsizetype>(std::size(controls)));
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form_.get());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("Tabulon"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&Get<QWidget>("PushButton7"))
                  ->text(QAccessible::Name),
              QStringLiteral("Browse for the output folder"));
}

}  // namespace
}  // namespace tabulon::test
