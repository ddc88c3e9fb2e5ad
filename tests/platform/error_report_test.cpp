// The error report's exact text and the trap that reports a failing step and goes on.
#include "platform/error_report.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <vector>

#include "platform/failure.h"
#include "support/scripted_desktop.h"

namespace tabulon {
namespace {

// The location ends in a space because the report puts it directly before "at line".
const QString kLocation = QStringLiteral("in Gridwend2021/08/31.Form1.PushButton2_Click ");

TEST(ErrorReportText, shouldJoinThePiecesCharacterForCharacter) {
    EXPECT_EQ(ErrorReportText(kLocation, 142, QStringLiteral("Path not found"),
                              QStringLiteral("help@example.org")),
              QStringLiteral("Path not found\r\nin Gridwend2021/08/31.Form1.PushButton2_Click at "
                             "line 142\r\rPlease email screenshot of this message to "
                             "help@example.org"));
}

TEST(ErrorReportText, shouldStartWithTheLineBreakWhenTheDescriptionIsEmpty) {
    // An empty description still leaves the CR LF at the front, and label 0 is written out as 0.
    EXPECT_EQ(
        ErrorReportText(QStringLiteral("in X "), 0, QString(), QStringLiteral("a@b")),
        QStringLiteral("\r\nin X at line 0\r\rPlease email screenshot of this message to a@b"));
}

TEST(ShowErrorReport, shouldShowAnExclamationBoxTitledApplicationError) {
    test::ScriptedDesktop desktop;
    // The box's text must be exactly what ErrorReportText builds with SupportAddress() as the
    // address.
    ShowErrorReport(desktop, kLocation, 172, QStringLiteral("Disk full"));
    ASSERT_EQ(desktop.boxes.size(), 1u);
    EXPECT_EQ(desktop.boxes[0].title, QStringLiteral("Application Error"));
    EXPECT_EQ(desktop.boxes[0].icon, Desktop::Icon::Exclamation);
    EXPECT_EQ(desktop.boxes[0].text,
              ErrorReportText(kLocation, 172, QStringLiteral("Disk full"), SupportAddress()));
    // A non-empty address keeps the last sentence of every report from ending with nothing after
    // "to".
    EXPECT_FALSE(SupportAddress().isEmpty());
}

TEST(ErrorTrap, shouldReportAFailingStepAndGoOnWithTheNext) {
    test::ScriptedDesktop desktop;
    ErrorTrap trap(desktop, kLocation);
    std::vector<int> ran;
    // Step gives true when the action finishes and false when it throws. A failure is reported
    // under that step's own label, and the trap still takes later steps.
    EXPECT_TRUE(trap.Step(100, [&] { ran.push_back(100); }));
    EXPECT_FALSE(trap.Step(102, [&] { throw Failure("Permission denied"); }));
    EXPECT_FALSE(trap.Step(104, [&] { throw Failure("Permission denied"); }));
    EXPECT_TRUE(trap.Step(106, [&] { ran.push_back(106); }));
    EXPECT_EQ(ran, (std::vector<int>{100, 106}));
    // One box appears for each failing step, in the order they failed, each with its own label.
    EXPECT_EQ(desktop.Texts(),
              (QStringList{ErrorReportText(kLocation, 102, QStringLiteral("Permission denied"),
                                           SupportAddress()),
                           ErrorReportText(kLocation, 104, QStringLiteral("Permission denied"),
                                           SupportAddress())}));
}

TEST(ErrorTrap, shouldRunTheThenBranchWhenAConditionFails) {
    test::ScriptedDesktop desktop;
    ErrorTrap trap(desktop, kLocation);
    // The lambda only throws, so its return type is spelled out to make it a bool condition. A
    // condition that throws counts as true and is reported.
    EXPECT_TRUE(trap.Test(132, []() -> bool { throw std::runtime_error("Type mismatch"); }));
    // A plain false gives false and shows nothing.
    EXPECT_FALSE(trap.Test(134, [] { return false; }));
    EXPECT_EQ(desktop.Texts(),
              QStringList{ErrorReportText(kLocation, 132, QStringLiteral("Type mismatch"),
                                          SupportAddress())});
}

TEST(ErrorTrap, shouldNameAnAllocationFailureOutOfMemoryAndReportUnlabelledAsZero) {
    test::ScriptedDesktop desktop;
    ErrorTrap trap(desktop, kLocation);
    // The trap reports std::bad_alloc as "Out of memory".
    trap.Step(146, [] { throw std::bad_alloc(); });
    // ReportUnlabelled writes label 0 for a failure that came from no step.
    trap.ReportUnlabelled(Failure("Overflow"));
    EXPECT_EQ(
        desktop.Texts(),
        (QStringList{
            ErrorReportText(kLocation, 146, QStringLiteral("Out of memory"), SupportAddress()),
            ErrorReportText(kLocation, 0, QStringLiteral("Overflow"), SupportAddress())}));
}

// As a system's own words for an error arrive in a language other than English.
TEST(ErrorTrap, shouldShowADescriptionInAnyScriptAsWritten) {
    test::ScriptedDesktop desktop;
    ErrorTrap trap(desktop, kLocation);
    const QString description = QStringLiteral("Accès refusé · Доступ запрещён · 拒绝访问");
    // The text enters Failure as UTF-8 through toStdString and must come back in the box
    // unchanged.
    trap.Step(172, [&] { throw Failure(description.toStdString()); });
    EXPECT_EQ(desktop.Texts(),
              QStringList{ErrorReportText(kLocation, 172, description, SupportAddress())});
}

}  // namespace
}  // namespace tabulon
