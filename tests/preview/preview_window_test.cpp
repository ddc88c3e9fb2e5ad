/*
 * Tests PreviewWindow on files written into a fresh temporary folder for each test. Each test
 * writes bytes, calls Preview with separator options and an output delimiter, then checks the
 * title, the as-read and converted cell models, the summary or failure text, and keyboard
 * handling. RunsWords reads the same path through ReadTextLines and FailureText, so a failure the
 * window shows is compared with the words a conversion run reports rather than with fixed text.
 * Preview may be called again on one window, and each call replaces what it shows.
 */
#include "preview/preview_window.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTableView>
#include <QTest>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/text_file.h"
#include "platform/error_report.h"
#include "platform/system_path.h"
#include "support/file_tree.h"
#include "support/qt_printers.h"
#include "support/temporary_folder.h"

namespace tabulon::test {
namespace {

class PreviewWindowTest : public ::testing::Test {
protected:
    // Writes `bytes` unchanged below the folder (binary mode, so no line-end translation) and
    // returns the path as Qt text, ready for Preview.
    QString Write(std::string_view name, std::string_view bytes) const {
        const std::string path = folder_ / std::string(name);
        std::ofstream(FileSystemPath(path), std::ios::binary) << bytes;
        return PathText(path);
    }
    // What a run's error report says when reading `path` for a conversion fails.
    static QString RunsWords(const QString& path) {
        try {
            // SystemPath turns the Qt text back into the bytes the file system takes; a path that
            // reads without throwing gives the "(read)" marker instead.
            ReadTextLines(SystemPath(path).toStdString());
        } catch (const std::exception& failure) {
            return FailureText(failure);
        }
        return QStringLiteral("(read)");
    }

    // Declared before window_, so the window is destroyed first and the folder with its files
    // last.
    TemporaryFolder folder_;
    PreviewWindow window_;
};

TEST_F(PreviewWindowTest, shouldShowTheFileAsReadAndAsConvertedUnderItsName) {
    // Transposed, output row k holds field k of every record, so row 1 is city, "Anytown, WW",
    // Elm; the quoted comma stays inside one cell.
    const QString path = Write("data.csv", "id,city\r\n1,\"Anytown, WW\"\r\n2,Elm\r\n");
    window_.Preview(path, {InputSeparator::Comma, true}, QByteArray(";"));
    window_.show();

    EXPECT_EQ(window_.windowTitle(), QStringLiteral("data.csv - Preview"));
    ASSERT_TRUE(window_.ShowsTable());
    const PreviewCellsModel& read = window_.AsRead();
    ASSERT_EQ(read.rowCount(), 3);
    EXPECT_EQ(read.Value(1, 1), QStringLiteral("Anytown, WW"));
    const PreviewCellsModel& result = window_.Result();
    ASSERT_EQ(result.rowCount(), 2);
    EXPECT_EQ(result.Value(0, 0), QStringLiteral("id"));
    EXPECT_EQ(result.Value(1, 1), QStringLiteral("Anytown, WW"));
    EXPECT_EQ(result.Value(1, 2), QStringLiteral("Elm"));
    EXPECT_TRUE(window_.SummaryText().startsWith(
        QStringLiteral("3 records read for the preview, the whole file.")));
}

TEST_F(PreviewWindowTest, shouldShowTheSameFileAnewWithOtherOptions) {
    const QString path = Write("data.csv", "a;b,c\n1;2,3\n");
    // Default options split at the comma ("a;b" and "c", two columns); the Semicolon call below
    // gives "a" and "b,c", and row 1 of the result pairs "b,c" with "2,3".
    window_.Preview(path, {}, QByteArray(","));
    EXPECT_EQ(window_.AsRead().columnCount(), 2);
    window_.Preview(path, {InputSeparator::Semicolon, false}, QByteArray(", "));
    EXPECT_EQ(window_.AsRead().Value(0, 1), QStringLiteral("b,c"));
    EXPECT_EQ(window_.Result().Value(1, 1), QStringLiteral("2,3"));
}

TEST_F(PreviewWindowTest, shouldTellWhyAFileCannotBeReadInTheRunsWords) {
    // Three paths that fail in different ways: an absent file, a folder with a file's name, and a
    // name holding a NUL character.
    MakeTree(folder_.Path(), {"folder.csv/"});
    const QString missing = PathText(folder_ / "missing.csv");
    const QString folder = PathText(folder_ / "folder.csv");
    const QString unnamable = PathText(folder_ / "bad") + QChar(u'\0') + QStringLiteral(".csv");
    for (const QString& path : {missing, folder, unnamable}) {
        SCOPED_TRACE(path.toStdString());
        window_.Preview(path, {}, QByteArray(","));
        EXPECT_FALSE(window_.ShowsTable());
        // The window adds its own words, then a blank line, then exactly what a run would report
        // for that path.
        EXPECT_TRUE(window_.FailureText().endsWith(QStringLiteral("\n\n") + RunsWords(path)))
            << window_.FailureText().toStdString();
        // A failed preview leaves no rows behind from an earlier one.
        EXPECT_EQ(window_.AsRead().rowCount(), 0);
    }
    // A readable file shows its grids again.
    window_.Preview(Write("data.csv", "a\nb\n"), {}, QByteArray(","));
    EXPECT_TRUE(window_.ShowsTable());
}

TEST_F(PreviewWindowTest, shouldTellAQuotedFieldLeftOpenAsAConversionWould) {
    const QString path = Write("open.csv", "a,b\n\"never closed,c\n");
    window_.Preview(path, {InputSeparator::Comma, true}, QByteArray(","));
    EXPECT_FALSE(window_.ShowsTable());
    EXPECT_TRUE(
        window_.FailureText().endsWith(QStringLiteral("Quoted field from line 2 not closed")))
        << window_.FailureText().toStdString();
}

TEST_F(PreviewWindowTest, shouldCopyTheSelectedCellsWithCtrlC) {
    window_.Preview(Write("data.csv", "a,b\n1,2\n"), {}, QByteArray(","));
    window_.show();
    // Waits for the window to be exposed so the key click that follows reaches a shown view.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    // The converted grid is found by its object name; records [a,b] and [1,2] become rows a|1 and
    // b|2.
    auto* result = window_.findChild<QTableView*>(QStringLiteral("Result"));
    ASSERT_NE(result, nullptr);
    result->setFocus();
    result->selectAll();
    // Copied cells are joined with tabs within a row and newlines between rows, with none after
    // the last row.
    QTest::keyClick(result, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("a\t1\nb\t2"));
}

TEST_F(PreviewWindowTest, shouldCloseOnEscape) {
    window_.Preview(Write("data.csv", "a\nb\n"), {}, QByteArray(","));
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    QTest::keyClick(&window_, Qt::Key_Escape);
    EXPECT_FALSE(window_.isVisible());
}

}  // namespace
}  // namespace tabulon::test
