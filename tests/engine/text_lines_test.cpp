// How a text is cut into lines.
#include "engine/text_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/case_name.h"

namespace tabulon {
namespace {

// One input text with the lines it must be cut into, in order.
struct LinesCase {
    const char* what;
    std::string text;
    std::vector<std::string> lines;
    friend void PrintTo(const LinesCase& linesCase, std::ostream* out) { *out << linesCase.what; }
};

class TextLinesCase : public ::testing::TestWithParam<LinesCase> {};

TEST_P(TextLinesCase, shouldCutAtLineFeedsDroppingTheCarriageReturnBefore) {
    const TextLines lines = TextLines::FromText(GetParam().text);
    const std::vector<std::string> got(lines.begin(), lines.end());
    EXPECT_EQ(got, GetParam().lines);
    EXPECT_EQ(lines.CountLines(), GetParam().lines.size());
    // The limit runs from 0 to one past the real count, so CountLines(limit) must stop at the
    // limit and never exceed the real count: with 2 lines, limits 0, 1, 2 and 3 give 0, 1, 2 and
    // 2.
    for (std::size_t limit = 0; limit <= GetParam().lines.size() + 1; ++limit) {
        EXPECT_EQ(lines.CountLines(limit), std::min(limit, GetParam().lines.size()))
            << "limit: " << limit;
    }
}

// A final LF starts no further line, and only a CR directly before an LF is dropped.
const LinesCase kLinesCases[] = {
    {"empty file is one empty line", "", {""}},
    {"a lone terminator is one empty line", "\n", {""}},
    {"a lone CR LF is one empty line", "\r\n", {""}},
    {"CR LF lines", "a\r\nb\r\n", {"a", "b"}},
    {"LF lines, last one unterminated", "a\nb", {"a", "b"}},
    {"empty line between terminators", "a\r\n\r\nb", {"a", "", "b"}},
    {"two empty lines", "\n\n", {"", ""}},
    {"a lone CR stays in its line", "a\rb\n", {"a\rb"}},
    {"a CR at the very end stays", "a\r", {"a\r"}},
    {"CR CR LF drops only the last CR", "a\r\r\n", {"a\r"}},
    {"byte-order mark is ordinary text", "\xEF\xBB\xBFx,y\n", {"\xEF\xBB\xBFx,y"}},
    {"line longer than a block", std::string(130, 'q') + "\nz", {std::string(130, 'q'), "z"}},
};

INSTANTIATE_TEST_SUITE_P(Texts, TextLinesCase, ::testing::ValuesIn(kLinesCases),
                         test::NameFromWhat());

TEST(TextLines, shouldCountLinesOfALargeTextExactly) {
    std::string text;
    for (int i = 0; i < 10000; ++i) {
        // Every third line is an empty CR LF line, so 10,000 terminated lines in all; appending
        // "tail" adds one unterminated line.
        text += (i % 3 == 0) ? "\r\n" : "abc,def\n";
    }
    EXPECT_EQ(TextLines::FromText(text).CountLines(), 10000u);
    EXPECT_EQ(TextLines::FromText(text + "tail").CountLines(), 10001u);
    EXPECT_EQ(TextLines::FromText(text).CountLines(2), 2u);
    // "only" holds a single line, so a limit of 2 still gives 1.
    EXPECT_EQ(TextLines::FromText("only").CountLines(2), 1u);
}

TEST(TextLines, shouldTellALineAfterALongFirstLineWherePiecesOfCountingEnd) {
    // Lines are counted 64 KiB at a time: first lines that end just before, at and just after
    // the end of such a piece, alone or followed by a line.
    constexpr std::size_t kPiece = std::size_t{64} << 10;
    // The first line's LF lands at index `length`: the second-to-last and last byte of the first
    // piece, the first byte of the second piece, and the last byte of the third piece.
    for (const std::size_t length : {kPiece - 2, kPiece - 1, kPiece, 3 * kPiece - 1}) {
        const std::string first = std::string(length, 'x') + "\n";
        EXPECT_EQ(TextLines::FromText(first).CountLines(2), 1u) << length;
        EXPECT_EQ(TextLines::FromText(first + "\n").CountLines(2), 2u) << length;
        EXPECT_EQ(TextLines::FromText(first + "y").CountLines(2), 2u) << length;
        EXPECT_EQ(TextLines::FromText(first + "y\nz").CountLines(3), 3u) << length;
        // The trailing LF ends "y" without starting a third line, so a limit of 3 still counts 2.
        EXPECT_EQ(TextLines::FromText(first + "y\n").CountLines(3), 2u) << length;
    }
}

}  // namespace
}  // namespace tabulon
