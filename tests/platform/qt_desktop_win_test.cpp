// A message box copied with Ctrl+C, which Qt does on Windows only.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTest>

#include "platform/qt_desktop.h"
#include "support/qt_printers.h"
#include "support/when_open.h"

namespace tabulon {
namespace {

// ShowMessage blocks while the box is open, so the box is handled inside the callback given to
// WhenOpen; the callback presses OK itself so that ShowMessage can return and the checks below can
// run.
TEST(QtDesktopOnWindows, shouldCopyAMessageAsWritten) {
    const QString text = QStringLiteral(
        "C:\\Data\\sales-2021.csv was not converted, because its result would replace it.");
    QtDesktop desktop;
    QString copied;
    const test::WhenOpen<QMessageBox> copy([&](QMessageBox& box) {
        // Clearing first ensures a clipboard left over from earlier cannot make the check pass.
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
        copied = QGuiApplication::clipboard()->text();
        box.button(QMessageBox::Ok)->click();
    });
    desktop.ShowMessage(text, QStringLiteral("Tabulon"), Desktop::Icon::None);
    // The copied text holds more than the message, so the surrounding newlines require the message
    // to stand as a line of its own, exactly as written.
    EXPECT_TRUE(copied.contains(QStringLiteral("\n") + text + QStringLiteral("\n")))
        << copied.toStdString();
    EXPECT_FALSE(copied.contains(QChar(0x2060))) << copied.toStdString();
}

}  // namespace
}  // namespace tabulon
