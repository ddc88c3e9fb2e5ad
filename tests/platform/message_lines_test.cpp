// Where a message's lines break, at widths given by the text the first line must hold, so that
// the cases hold in any font.
#include "platform/message_lines.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>

#include "support/case_name.h"

namespace tabulon {
namespace {

// Each case breaks `text` at the width that `room` takes in the application font. It expects
// `lines` to be the exact slices of `text`, blanks included.
struct LineCase {
    const char* what;
    const char* text;
    const char* room;  // the text that just fits on a line
    // Each line's text is in UTF-8, with trailing blanks kept and line feeds dropped, as the "one
    // two" and "one\n\ntwo" cases show.
    std::vector<std::string> lines;
};

class MessageLines : public ::testing::TestWithParam<LineCase> {};

// The width is measured from `room` with the same metrics that do the breaking, so each case holds
// in whatever font is in use.
TEST_P(MessageLines, shouldBreakAtBlanksWhileAWordFitsThenAtSeparatorsThenAnywhere) {
    const QFontMetricsF metrics(QApplication::font());
    const QString text = QString::fromUtf8(GetParam().text);
    std::vector<std::string> lines;
    // Each TextLine is turned back into text by its start and length within `text`. The comparison
    // therefore also catches a character that is lost or repeated between lines.
    for (const TextLine& line : BreakIntoLines(
             text, metrics, metrics.horizontalAdvance(QString::fromUtf8(GetParam().room)))) {
        lines.push_back(text.sliced(line.start, line.length).toStdString());
    }
    EXPECT_EQ(lines, GetParam().lines);
}

const LineCase kLineCases[] = {
    {"words fill a line", "one two three", "one two", {"one two ", "three"}},
    {"a path that fits moves whole to the next line",
     "see /tmp/a-b/c.csv",
     "/tmp/a-b/c.csv",
     {"see ", "/tmp/a-b/c.csv"}},
    {"a path wider than a line breaks after its last slash that fits",
     "/tmp/north-west/sales.csv",
     "/tmp/north-west/sal",
     {"/tmp/north-west/", "sales.csv"}},
    {"a Windows path breaks after a backslash",
     "C:\\Data\\North\\sales.csv",
     "C:\\Data\\North\\sa",
     {"C:\\Data\\North\\", "sales.csv"}},
    {"a name breaks after a hyphen",
     "north-west-region",
     "north-west-re",
     {"north-west-", "region"}},
    {"a name without separators breaks anywhere", "abcdefghij", "abcdef", {"abcdef", "ghij"}},
    {"Japanese breaks between characters",
     "売上報告書売上報告書",
     "売上報告",
     {"売上報告", "書売上報", "告書"}},
    {"the rest of a broken path shares its line with the next words",
     "/tmp/abcdef/g x y",
     "/tmp/abcdef/",
     {"/tmp/abcdef/", "g x y"}},
    {"blanks stay at the end of their line", "one   two", "one", {"one   ", "two"}},
    {"a line feed ends a line and an empty one shows", "one\n\ntwo", "one two", {"one", "", "two"}},
};

INSTANTIATE_TEST_SUITE_P(Messages, MessageLines, ::testing::ValuesIn(kLineCases),
                         test::NameFromWhat());

// The path is the widest run because it holds no blank. Its slashes and hyphens do not split it,
// and the line feed ends "now" just as a blank would.
TEST(MessageLinesWidestWord, shouldMeasureTheWidestRunWithoutBlanks) {
    const QFontMetricsF metrics(QApplication::font());
    EXPECT_EQ(
        WidestWordWidth(QStringLiteral("see /tmp/north-west/sales.csv now\nor later"), metrics),
        metrics.horizontalAdvance(QStringLiteral("/tmp/north-west/sales.csv")));
}

}  // namespace
}  // namespace tabulon
