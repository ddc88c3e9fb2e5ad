/*
 * Checks how preview cells become text on screen. ShownCellText replaces line breaks and tabs with
 * visible marks, counting CR LF as one break, and cuts values longer than 60 characters to 60 plus
 * an ellipsis. PreviewCellsModel is filled through SetRows with rows of narrow-code-page bytes and
 * the separator; rows may differ in length, and the widest sets the column count. Its data gives
 * the marked text for display, the whole value for tooltips and screen readers, and a background
 * for cells holding the separator, a quote or a line break, while CopiedText gives the chosen
 * cells whole.
 */
#include "preview/preview_cells_model.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QString>

#include "platform/narrow_code_page.h"
#include "support/case_name.h"
#include "support/qt_printers.h"

namespace tabulon::test {
namespace {

struct ShownCase {
    const char* what;
    QString value;
    QString shown;
};

class ShownCellTextTest : public ::testing::TestWithParam<ShownCase> {};

TEST_P(ShownCellTextTest, shouldShowWhatACellWouldHide) {
    EXPECT_EQ(ShownCellText(GetParam().value), GetParam().shown);
}

// Exactly 60 characters is the boundary: 60 stay whole, while 62 become 60 plus an ellipsis.
const QString kSixty(60, u'x');

INSTANTIATE_TEST_SUITE_P(
    Cells, ShownCellTextTest,
    ::testing::Values(
        ShownCase{"plain", QStringLiteral("Anytown, WW"), QStringLiteral("Anytown, WW")},
        ShownCase{"lineFeed", QStringLiteral("a\nb"), QStringLiteral("a\u21B5b")},
        ShownCase{"crLfIsOneBreak", QStringLiteral("a\r\nb"), QStringLiteral("a\u21B5b")},
        ShownCase{"loneCr", QStringLiteral("a\rb"), QStringLiteral("a\u240Db")},
        ShownCase{"tab", QStringLiteral("a\tb"), QStringLiteral("a\u21E5b")},
        ShownCase{"exactlyTheLength", kSixty, kSixty},
        ShownCase{"longerIsCut", kSixty + QStringLiteral("yz"), kSixty + QChar(u'\u2026')},
        ShownCase{"japanese", QStringLiteral("東京都"), QStringLiteral("東京都")},
        ShownCase{"empty", QString(), QString()}),
    NameFromWhat());

class PreviewCellsModelTest : public ::testing::Test {
protected:
    PreviewCellsModelTest() {
        // The rows differ in length (3, 2, 4 and 3 fields) and the separator is a comma, so
        // "Anytown, WW" holds the separator.
        model_.SetRows({{"id", "city", "zip"},
                        {"1", "Anytown, WW"},
                        {"2", "line\nbreak", "08123", "extra"},
                        {"3", "say \"hi\"", std::string(70, 'z')}},
                       QByteArray(","));
    }
    QVariant Data(int row, int column, int role) const {
        return model_.data(model_.index(row, column), role);
    }

    PreviewCellsModel model_;
};

TEST_F(PreviewCellsModelTest, shouldSpanTheWidestRowAndNumberRowsAndColumnsFromOne) {
    EXPECT_EQ(model_.rowCount(), 4);
    EXPECT_EQ(model_.columnCount(), 4);
    EXPECT_EQ(model_.headerData(0, Qt::Horizontal, Qt::DisplayRole).toInt(), 1);
    EXPECT_EQ(model_.headerData(3, Qt::Horizontal, Qt::DisplayRole).toInt(), 4);
    EXPECT_EQ(model_.headerData(2, Qt::Vertical, Qt::DisplayRole).toInt(), 3);
}

// Row 1 has two fields, so column 2 has no cell there: data is invalid and Value gives empty text,
// which only HasCell tells apart from an empty field.
TEST_F(PreviewCellsModelTest, shouldLeaveTheCellsPastAShortRowsEndEmpty) {
    EXPECT_TRUE(model_.HasCell(1, 1));
    EXPECT_FALSE(model_.HasCell(1, 2));
    EXPECT_FALSE(Data(1, 2, Qt::DisplayRole).isValid());
    EXPECT_EQ(model_.Value(1, 2), QString());
    EXPECT_EQ(model_.Value(2, 3), QStringLiteral("extra"));
}

TEST_F(PreviewCellsModelTest, shouldShowMarksAndCutsWhileTheTooltipAndScreenReadersGetTheValue) {
    EXPECT_EQ(Data(2, 1, Qt::DisplayRole).toString(), QStringLiteral("line\u21B5break"));
    EXPECT_EQ(Data(2, 1, Qt::ToolTipRole).toString(), QStringLiteral("line\nbreak"));
    EXPECT_EQ(Data(2, 1, Qt::AccessibleTextRole).toString(), QStringLiteral("line\nbreak"));
    EXPECT_EQ(Data(3, 2, Qt::DisplayRole).toString(), QString(60, u'z') + QChar(u'\u2026'));
    EXPECT_EQ(Data(3, 2, Qt::ToolTipRole).toString(), QString(70, u'z'));
    // A cell shown whole needs no tooltip.
    EXPECT_FALSE(Data(0, 1, Qt::ToolTipRole).isValid());
}

TEST_F(PreviewCellsModelTest, shouldSetApartCellsHoldingTheSeparatorAQuoteOrALineBreak) {
    EXPECT_TRUE(Data(1, 1, Qt::BackgroundRole).value<QColor>().isValid());  // a comma
    EXPECT_TRUE(Data(2, 1, Qt::BackgroundRole).value<QColor>().isValid());  // a line break
    EXPECT_TRUE(Data(3, 1, Qt::BackgroundRole).value<QColor>().isValid());  // quotes
    EXPECT_FALSE(Data(0, 1, Qt::BackgroundRole).isValid());
    EXPECT_FALSE(Data(2, 2, Qt::BackgroundRole).isValid());
}

// The cells are chosen out of order; the result spans rows 1 to 2 and columns 0 to 3 in order,
// with empty text for each unchosen or absent cell, so row 1 gives "1", "Anytown, WW", "" and "",
// and values keep their line breaks, uncut.
TEST_F(PreviewCellsModelTest, shouldCopyTheChosenCellsWholeInRowsAndTabs) {
    const QModelIndexList cells = {model_.index(2, 1), model_.index(1, 1), model_.index(1, 0),
                                   model_.index(2, 3)};
    EXPECT_EQ(model_.CopiedText(cells),
              QStringLiteral("1\tAnytown, WW\t\t\n\tline\nbreak\t\textra"));
    EXPECT_EQ(model_.CopiedText({model_.index(3, 2)}), QString(70, u'z'));
    EXPECT_EQ(model_.CopiedText({}), QString());
}

TEST_F(PreviewCellsModelTest, shouldDecodeCellsFromTheNarrowCodePage) {
    // NarrowBytes encodes the text in the narrow code page that SetRows decodes; the new rows
    // replace the old ones, so the model has one column.
    model_.SetRows({{NarrowBytes(u"été").toStdString()}}, QByteArray(";"));
    EXPECT_EQ(model_.Value(0, 0), QStringLiteral("été"));
    EXPECT_EQ(model_.columnCount(), 1);
}

}  // namespace
}  // namespace tabulon::test
