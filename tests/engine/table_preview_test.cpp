// The preview of a table's start: its records as read and the conversion's lines read back as
// cells, in both reading modes; what the limits keep of a file; the counts; the failures.
#include "engine/table_preview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text_lines.h"
#include "engine/transpose.h"
#include "platform/regular_file.h"
#include "support/case_name.h"
#include "support/failure_of.h"
#include "support/temporary_folder.h"

namespace tabulon {
namespace {

using test::FailureOf;
using test::TemporaryFolder;
using test::WriteBytes;
using Grid = std::vector<std::vector<std::string>>;

const std::string kBom = "\xEF\xBB\xBF";

// kPlain takes every default: plain rules, with a default separator that the plain cases show
// splitting at commas.
constexpr ReadingOptions kPlain{};
constexpr ReadingOptions kCsv{.standardCsv = true};

ReadingOptions Plain(InputSeparator separator) { return {.separator = separator}; }
ReadingOptions Csv(InputSeparator separator) {
    return {.separator = separator, .standardCsv = true};
}

// A cell as the conversion writes it in the standard mode.
std::string Written(const std::string& value, const std::string& delimiter) {
    // An empty delimiter makes the quote the byte searched for, so only a quote, CR or LF forces
    // quoting. With ";", "a;b" becomes "\"a;b\"" and x"y becomes "\"x\"\"y\"".
    const char delimiterByte = delimiter.empty() ? '"' : delimiter.front();
    if (value.find_first_of(std::string{'"', '\r', '\n', delimiterByte}) == std::string::npos) {
        return value;
    }
    std::string quoted = "\"";
    for (const char byte : value) {
        quoted += byte == '"' ? "\"\"" : std::string(1, byte);
    }
    return quoted + "\"";
}

// The result cells joined back into lines as the conversion writes them.
std::string JoinedBack(const Grid& result, const ReadingOptions& reading,
                       const std::string& delimiter, bool byteOrderMark) {
    // Plain-mode cells are joined as they stand and standard-mode cells are quoted as Written
    // does. Every row ends in CR LF, so a row with no cells gives just CR LF.
    std::string text = byteOrderMark ? kBom : "";
    for (const std::vector<std::string>& row : result) {
        for (std::size_t cell = 0; cell < row.size(); ++cell) {
            text += cell == 0 ? "" : delimiter;
            text += reading.standardCsv ? Written(row[cell], delimiter) : row[cell];
        }
        text += "\r\n";
    }
    return text;
}

// The full conversion of the text, written out as one string, which the preview's cells must
// rebuild.
std::string Converted(const std::string& input, const ReadingOptions& reading,
                      const std::string& delimiter) {
    const TextLines lines = TextLines::FromText(input);
    return TransposeLines(lines, reading, delimiter).ToString();
}

// asRead holds the input records split into fields. result holds each output line of the
// conversion split back into cells by the delimiter.
struct ReadingCase {
    const char* what;
    std::string input;
    ReadingOptions reading;
    std::string delimiter;
    Grid asRead;
    Grid result;
    friend void PrintTo(const ReadingCase& example, std::ostream* out) { *out << example.what; }
};

class PreviewReading : public ::testing::TestWithParam<ReadingCase> {};

// The whole input counts as read, so nothing may be marked as following, and these inputs of two
// or more records are never passed over.
TEST_P(PreviewReading, shouldShowTheRecordsAsReadAndTheConversionsLinesAsReadBack) {
    const ReadingCase& example = GetParam();
    const TablePreview preview =
        PreviewTable(example.input, true, example.reading, example.delimiter);
    EXPECT_EQ(preview.asRead, example.asRead);
    EXPECT_EQ(preview.result, example.result);
    EXPECT_FALSE(preview.passedOver);
    EXPECT_FALSE(preview.counts.moreFollow);
    // Nothing of the cells is lost or made up: joined back, they are the conversion's output.
    const std::string converted = Converted(example.input, example.reading, example.delimiter);
    // A byte order mark is added back only in the standard mode. The plain rules keep it inside
    // the first cell, where JoinedBack already writes it.
    EXPECT_EQ(JoinedBack(preview.result, example.reading, example.delimiter,
                         example.reading.standardCsv && example.input.starts_with(kBom)),
              converted);
}

// Under the plain rules the first line sets the number of output lines, and later values fill them
// in order with no gaps. In "a,\nb\n" the first line yields "a,b" and an empty line, which reads
// back as no cells.
const ReadingCase kPlainCases[] = {
    {"a regular table",
     "a,b,c\n1,2,3\n",
     kPlain,
     ",",
     {{"a", "b", "c"}, {"1", "2", "3"}},
     {{"a", "1"}, {"b", "2"}, {"c", "3"}}},
    {"no final line end",
     "a,b\n1,2",
     kPlain,
     ",",
     {{"a", "b"}, {"1", "2"}},
     {{"a", "1"}, {"b", "2"}}},
    {"CR LF line ends",
     "a,b\r\n1,2\r\n",
     kPlain,
     ",",
     {{"a", "b"}, {"1", "2"}},
     {{"a", "1"}, {"b", "2"}}},
    {"a lone CR stays in its field",
     "a\rb,c\n1,2\r\n",
     kPlain,
     ",",
     {{"a\rb", "c"}, {"1", "2"}},
     {{"a\rb", "1"}, {"c", "2"}}},
    {"values of shorter lines move up",
     "a,b,c\n1\n2,3,4\n",
     kPlain,
     ",",
     {{"a", "b", "c"}, {"1"}, {"2", "3", "4"}},
     {{"a", "1", "2"}, {"b", "3"}, {"c", "4"}}},
    {"fields past the first line's are dropped",
     "a,b\n1,2,3\n",
     kPlain,
     ",",
     {{"a", "b"}, {"1", "2", "3"}},
     {{"a", "1"}, {"b", "2"}}},
    {"an empty line has no fields and adds none",
     "a,b\n\n1,2\n",
     kPlain,
     ",",
     {{"a", "b"}, {}, {"1", "2"}},
     {{"a", "1"}, {"b", "2"}}},
    {"an empty first line makes no output",
     "\na,b\n1,2\n",
     kPlain,
     ",",
     {{}, {"a", "b"}, {"1", "2"}},
     {}},
    {"an empty output line has no cells",
     "a,\nb\n",
     kPlain,
     ",",
     {{"a", ""}, {"b"}},
     {{"a", "b"}, {}}},
    {"quotes are ordinary bytes",
     "\"x,y\",b\n1,2\n",
     kPlain,
     ",",
     {{"\"x", "y\"", "b"}, {"1", "2"}},
     {{"\"x", "1"}, {"y\"", "2"}, {"b"}}},
    {"a byte order mark is part of the first field",
     kBom + "a,b\n1,2\n",
     kPlain,
     ",",
     {{kBom + "a", "b"}, {"1", "2"}},
     {{kBom + "a", "1"}, {"b", "2"}}},
    {"semicolons separate, and a comma delimiter cuts a value when read back",
     "a;b,c\n1;2\n",
     Plain(InputSeparator::Semicolon),
     ",",
     {{"a", "b,c"}, {"1", "2"}},
     {{"a", "1"}, {"b", "c", "2"}}},
    {"tabs separate",
     "a\tb c\n1\t2\n",
     Plain(InputSeparator::Tab),
     ";",
     {{"a", "b c"}, {"1", "2"}},
     {{"a", "1"}, {"b c", "2"}}},
    {"pipes separate",
     "a|b\n1|2\n",
     Plain(InputSeparator::Pipe),
     "\t",
     {{"a", "b"}, {"1", "2"}},
     {{"a", "1"}, {"b", "2"}}},
    {"a delimiter of several bytes",
     "a,b\n1,2\n",
     kPlain,
     ", ",
     {{"a", "b"}, {"1", "2"}},
     {{"a", "1"}, {"b", "2"}}},
    {"a typed delimiter",
     "a,b\n1,x-y\n",
     kPlain,
     "-->",
     {{"a", "b"}, {"1", "x-y"}},
     {{"a", "1"}, {"b", "x-y"}}},
    {"no delimiter makes one cell of a line",
     "a,b\n1,2\n",
     kPlain,
     "",
     {{"a", "b"}, {"1", "2"}},
     {{"a1"}, {"b2"}}},
};

INSTANTIATE_TEST_SUITE_P(Plain, PreviewReading, ::testing::ValuesIn(kPlainCases),
                         test::NameFromWhat());

// Here the widest record sets the output lines, and missing fields become empty cells. In "short
// records get empty cells", record "1" leaves "" in lines b and c, and the fourth field of
// "2,3,4,5" makes a fourth line "", "", "5".
const ReadingCase kCsvCases[] = {
    {"a regular table",
     "a,b\n1,2\n",
     kCsv,
     ",",
     {{"a", "b"}, {"1", "2"}},
     {{"a", "1"}, {"b", "2"}}},
    {"a quoted separator",
     "\"x,y\",b\n1,2\n",
     kCsv,
     ",",
     {{"x,y", "b"}, {"1", "2"}},
     {{"x,y", "1"}, {"b", "2"}}},
    {"doubled quotes",
     "\"say \"\"hi\"\"\",b\n1,2\n",
     kCsv,
     ",",
     {{"say \"hi\"", "b"}, {"1", "2"}},
     {{"say \"hi\"", "1"}, {"b", "2"}}},
    {"line breaks within quotes",
     "\"a\nb\",\"c\r\nd\"\r\n1,2\r\n",
     kCsv,
     ",",
     {{"a\nb", "c\r\nd"}, {"1", "2"}},
     {{"a\nb", "1"}, {"c\r\nd", "2"}}},
    {"records ending in a CR alone",
     "a,b\r1,2\r",
     kCsv,
     ",",
     {{"a", "b"}, {"1", "2"}},
     {{"a", "1"}, {"b", "2"}}},
    {"no final line end",
     "a,b\n1,\"2\"",
     kCsv,
     ",",
     {{"a", "b"}, {"1", "2"}},
     {{"a", "1"}, {"b", "2"}}},
    {"a byte order mark is no part of the first field",
     kBom + "\"a\",b\n1,2\n",
     kCsv,
     ",",
     {{"a", "b"}, {"1", "2"}},
     {{"a", "1"}, {"b", "2"}}},
    {"an empty line is a record with no fields",
     "a,b\n\n1,2\n",
     kCsv,
     ",",
     {{"a", "b"}, {}, {"1", "2"}},
     {{"a", "", "1"}, {"b", "", "2"}}},
    {"short records get empty cells",
     "a,b,c\n1\n2,3,4,5\n",
     kCsv,
     ",",
     {{"a", "b", "c"}, {"1"}, {"2", "3", "4", "5"}},
     {{"a", "1", "2"}, {"b", "", "3"}, {"c", "", "4"}, {"", "", "5"}}},
    {"the delimiter's first byte is quoted and read back whole",
     "\"a;b\",c\n1,2\n",
     kCsv,
     ";",
     {{"a;b", "c"}, {"1", "2"}},
     {{"a;b", "1"}, {"c", "2"}}},
    {"a delimiter of several bytes is taken whole",
     "\"a-b\",\">c\"\n1,2\n",
     kCsv,
     "->",
     {{"a-b", ">c"}, {"1", "2"}},
     {{"a-b", "1"}, {">c", "2"}}},
    {"a space after the comma of the delimiter",
     "\" x\",y\n1,2\n",
     kCsv,
     ", ",
     {{" x", "y"}, {"1", "2"}},
     {{" x", "1"}, {"y", "2"}}},
    {"semicolons separate, commas are quoted on output",
     "a,b;\"c;d\"\n1;2\n",
     Csv(InputSeparator::Semicolon),
     ",",
     {{"a,b", "c;d"}, {"1", "2"}},
     {{"a,b", "1"}, {"c;d", "2"}}},
    {"tabs separate",
     "a\t\"b\tc\"\n1\t2\n",
     Csv(InputSeparator::Tab),
     "|",
     {{"a", "b\tc"}, {"1", "2"}},
     {{"a", "1"}, {"b\tc", "2"}}},
    {"pipes separate",
     "a|\"b|c\"\n1|2\n",
     Csv(InputSeparator::Pipe),
     "|",
     {{"a", "b|c"}, {"1", "2"}},
     {{"a", "1"}, {"b|c", "2"}}},
    {"a quote within an unquoted field",
     "a\"b,c\n1,2\n",
     kCsv,
     ",",
     {{"a\"b", "c"}, {"1", "2"}},
     {{"a\"b", "1"}, {"c", "2"}}},
};

INSTANTIATE_TEST_SUITE_P(StandardCsv, PreviewReading, ::testing::ValuesIn(kCsvCases),
                         test::NameFromWhat());

// By default 1000 records and 200 cells, with the byte limit always given.
PreviewLimits Limits(std::size_t bytes, std::size_t records = 1000, std::size_t cells = 200) {
    return {.bytes = bytes, .records = records, .cells = cells};
}

// start is the bytes read, and wholeFile says whether they are the entire file. firstRecordCut
// marks a first record that does not end within them.
struct LimitCase {
    const char* what;
    std::string start;
    bool wholeFile;
    ReadingOptions reading;
    PreviewLimits limits;
    Grid asRead;
    Grid result;
    bool moreFollow;
    bool firstRecordCut = false;
    friend void PrintTo(const LimitCase& example, std::ostream* out) { *out << example.what; }
};

class PreviewLimitsKept : public ::testing::TestWithParam<LimitCase> {};

TEST_P(PreviewLimitsKept, shouldKeepWholeRecordsWithinTheLimits) {
    const LimitCase& example = GetParam();
    const TablePreview preview =
        PreviewTable(example.start, example.wholeFile, example.reading, ",", example.limits);
    EXPECT_EQ(preview.asRead, example.asRead);
    EXPECT_EQ(preview.result, example.result);
    EXPECT_EQ(preview.counts.moreFollow, example.moreFollow);
    EXPECT_EQ(preview.counts.firstRecordCut, example.firstRecordCut);
    EXPECT_FALSE(preview.passedOver);
}

// In the second case the record "1,\"2\n\"" ends at the CR LF after its closing quote. Two records
// are kept, and "3,4" makes moreFollow true. With a cell limit of 2, asRead keeps two cells per
// record, and the result keeps two cells per line for every line: four lines in the standard mode,
// three under the plain rules. When start is not the whole file, moreFollow is set even if it ends
// right after a line break. A record or field that may continue past the start is dropped, so
// "a,b,cc" keeps only a and b and marks the first record cut.
const LimitCase kLimitCases[] = {
    {"records past the limit",
     "a,b\n1,2\n3,4\n",
     true,
     kPlain,
     Limits(100, 2),
     {{"a", "b"}, {"1", "2"}},
     {{"a", "1"}, {"b", "2"}},
     true},
    {"records past the limit in the standard mode",
     "a,b\r\n1,\"2\n\"\r\n3,4",
     true,
     kCsv,
     Limits(100, 2),
     {{"a", "b"}, {"1", "2\n"}},
     {{"a", "1"}, {"b", "2\n"}},
     true},
    {"exactly the records of the limit",
     "a,b\r\n1,2\r\n",
     true,
     kCsv,
     Limits(100, 2),
     {{"a", "b"}, {"1", "2"}},
     {{"a", "1"}, {"b", "2"}},
     false},
    {"result lines past the limit",
     "a,b,c\n1,2,3\n",
     true,
     kPlain,
     Limits(100, 2),
     {{"a", "b", "c"}, {"1", "2", "3"}},
     {{"a", "1"}, {"b", "2"}},
     false},
    {"cells past the limit",
     "a,b,c\n1,2,3,4\n",
     true,
     kCsv,
     Limits(100, 1000, 2),
     {{"a", "b"}, {"1", "2"}},
     {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"", "4"}},
     false},
    {"cells past the limit under the plain rules",
     "a,b,c\n1,2,3,4\n",
     true,
     kPlain,
     Limits(100, 1000, 2),
     {{"a", "b"}, {"1", "2"}},
     {{"a", "1"}, {"b", "2"}, {"c", "3"}},
     false},
    {"cells past the limit holding line breaks",
     "a,b\n\"x\r\ny\",c\n\"z\n\",d\n",
     true,
     kCsv,
     Limits(100, 1000, 1),
     {{"a"}, {"x\r\ny"}, {"z\n"}},
     {{"a"}, {"b"}},
     false},
    {"a start that ends within a line",
     "a,b\n1,2\n3,",
     false,
     kPlain,
     Limits(100),
     {{"a", "b"}, {"1", "2"}},
     {{"a", "1"}, {"b", "2"}},
     true},
    {"a start that ends right after a line",
     "a,b\n1,2\n",
     false,
     kPlain,
     Limits(100),
     {{"a", "b"}, {"1", "2"}},
     {{"a", "1"}, {"b", "2"}},
     true},
    {"a start that ends within a record",
     "a,b\n1,2\n3,",
     false,
     kCsv,
     Limits(100),
     {{"a", "b"}, {"1", "2"}},
     {{"a", "1"}, {"b", "2"}},
     true},
    {"a start that ends within a quoted field",
     "a,b\n1,2\n\"3\n4",
     false,
     kCsv,
     Limits(100),
     {{"a", "b"}, {"1", "2"}},
     {{"a", "1"}, {"b", "2"}},
     true},
    {"a start that ends within quotes, line breaks and all",
     "a,b\r\n\"1\r\n2\r\n",
     false,
     kCsv,
     Limits(100),
     {{"a", "b"}},
     {{"a"}, {"b"}},
     true},
    {"the plain rules cut where quotes would not",
     "a,b\n\"1\n2\",3\n",
     false,
     kPlain,
     Limits(100),
     {{"a", "b"}, {"\"1"}, {"2\"", "3"}},
     {{"a", "\"1", "2\""}, {"b", "3"}},
     true},
    {"a first line longer than the start",
     "a,b,cc",
     false,
     kPlain,
     Limits(100),
     {{"a", "b"}},
     {{"a"}, {"b"}},
     true,
     true},
    {"a first record longer than the start",
     "a,\"b,c\",\"d\ne",
     false,
     kCsv,
     Limits(100),
     {{"a", "b,c"}},
     {{"a"}, {"b,c"}},
     true,
     true},
    {"a first record without a whole field", "\"a,b", false, kCsv, Limits(100), {}, {}, true, true},
    {"a first line without a whole field", "abc", false, kPlain, Limits(100), {}, {}, true, true},
};

INSTANTIATE_TEST_SUITE_P(Limits, PreviewLimitsKept, ::testing::ValuesIn(kLimitCases),
                         test::NameFromWhat());

// Each record is a quoted field holding an LF and a comma, then the number, ended by CR LF.
// Dropping the last 3 bytes leaves record 29999 unfinished, so 29999 records (0 to 29998) are
// kept. Under the plain rules each record is two lines, giving 59998 lines plus the whole line
// "\"29999" = 59999. Every second line has three fields against the first line's one, so 29999
// lines are longer.
TEST(PreviewTable, shouldReadAStartOfManyPiecesAsOne) {
    std::string text;
    for (int record = 0; record < 30000; ++record) {
        const std::string number = std::to_string(record);
        text += "\"" + number + "\n,\"," + number + "\r\n";
    }
    const std::string start = text.substr(0, text.size() - 3);
    // A cell limit of 2 keeps two cells on each of the two output lines, drawn from the first two
    // records.
    const TablePreview csv = PreviewTable(start, false, kCsv, ",", Limits(start.size(), 100000, 2));
    EXPECT_EQ(csv.counts.records, 29999U);
    ASSERT_EQ(csv.asRead.size(), 29999U);
    EXPECT_EQ(csv.asRead[12345], (std::vector<std::string>{"12345\n,", "12345"}));
    EXPECT_EQ(csv.asRead.back(), (std::vector<std::string>{"29998\n,", "29998"}));
    EXPECT_EQ(csv.result, (Grid{{"0\n,", "1\n,"}, {"0", "1"}}));
    EXPECT_TRUE(csv.counts.quotedSeparators);
    const TablePreview plain =
        PreviewTable(start, false, kPlain, ",", Limits(start.size(), 100000));
    EXPECT_EQ(plain.counts.records, 59999U);
    EXPECT_EQ(plain.asRead[59996], (std::vector<std::string>{"\"29998"}));
    EXPECT_EQ(plain.asRead[59997], (std::vector<std::string>{"", "\"", "29998"}));
    EXPECT_EQ(plain.counts.longer, 29999U);
}

// Limits of 3, 12 and 18 bytes fall inside records, even the quoted field. A file preview limited
// to n bytes must match a preview of the text's first n bytes, treated as whole once n reaches the
// file size. moreFollow is set exactly when bytes fall short of it.
TEST(PreviewFile, shouldReadNoMoreThanTheLimitAndPreviewItAsTheStartOfTheFile) {
    TemporaryFolder folder;
    const std::string text = "a,\"b\nc\",d\n1,2,3\n4,5,6\n";
    WriteBytes(folder / "table.csv", text);
    for (const std::size_t bytes : {std::size_t{3}, std::size_t{12}, std::size_t{18},
                                    text.size() - 1, text.size(), text.size() + 1}) {
        for (const ReadingOptions& reading : {kPlain, kCsv}) {
            SCOPED_TRACE(std::to_string(bytes) + (reading.standardCsv ? " standard" : " plain"));
            const PreviewLimits limits = Limits(bytes);
            const TablePreview fromFile = PreviewFile(folder / "table.csv", reading, ";", limits);
            const TablePreview fromStart = PreviewTable(std::string_view(text).substr(0, bytes),
                                                        bytes >= text.size(), reading, ";", limits);
            EXPECT_EQ(fromFile.asRead, fromStart.asRead);
            EXPECT_EQ(fromFile.result, fromStart.result);
            EXPECT_EQ(fromFile.counts.records, fromStart.counts.records);
            EXPECT_EQ(fromFile.counts.moreFollow, bytes < text.size());
        }
    }
}

// passedOver marks a table too short to convert; the test then also requires an empty result.
struct CountCase {
    const char* what;
    std::string start;
    bool wholeFile;
    ReadingOptions reading;
    PreviewLimits limits;
    PreviewCounts counts;
    bool passedOver = false;
    friend void PrintTo(const CountCase& example, std::ostream* out) { *out << example.what; }
};

class PreviewCounting : public ::testing::TestWithParam<CountCase> {};

TEST_P(PreviewCounting, shouldCountWhatTheRecordsKeptHold) {
    const CountCase& example = GetParam();
    const TablePreview preview =
        PreviewTable(example.start, example.wholeFile, example.reading, ",", example.limits);
    const PreviewCounts& counts = preview.counts;
    const PreviewCounts& expected = example.counts;
    EXPECT_EQ(counts.records, expected.records);
    EXPECT_EQ(counts.moreFollow, expected.moreFollow);
    EXPECT_EQ(counts.firstRecordCut, expected.firstRecordCut);
    EXPECT_EQ(counts.firstFields, expected.firstFields);
    EXPECT_EQ(counts.widestFields, expected.widestFields);
    EXPECT_EQ(counts.shorter, expected.shorter);
    EXPECT_EQ(counts.longer, expected.longer);
    EXPECT_EQ(counts.quotedSeparators, expected.quotedSeparators);
    EXPECT_EQ(preview.passedOver, example.passedOver);
    if (preview.passedOver) {
        EXPECT_EQ(preview.result, Grid{});
    }
}

// Counts with all three flags false; With sets them.
PreviewCounts Counts(std::size_t records, std::size_t firstFields, std::size_t widestFields,
                     std::size_t shorter = 0, std::size_t longer = 0) {
    return {.records = records,
            .firstFields = firstFields,
            .widestFields = widestFields,
            .shorter = shorter,
            .longer = longer};
}

PreviewCounts With(PreviewCounts counts, bool moreFollow, bool firstRecordCut = false,
                   bool quotedSeparators = false) {
    counts.moreFollow = moreFollow;
    counts.firstRecordCut = firstRecordCut;
    counts.quotedSeparators = quotedSeparators;
    return counts;
}

// In the first case the first line has 3 fields, "1" and "2,3" are shorter and "4,5,6,7" is
// longer, so the widest is 4. Counts cover only kept records: a quoted separator in a record past
// the limit, or in one left out because the start ends inside it, sets no flag. The flag is still
// set under the plain rules when quotes enclose a separator or line break that those rules cut at.
// A table of at most one record, an empty plain file counted as one empty line included, is passed
// over.
const CountCase kCountCases[] = {
    {"shorter and longer lines",
     "a,b,c\n1\n2,3\n4,5,6,7\n",
     true,
     kPlain,
     {},
     Counts(4, 3, 4, 2, 1)},
    {"empty lines are neither shorter nor longer under the plain rules",
     "a,b\n\n1,2\r\n\r\n",
     true,
     kPlain,
     {},
     Counts(4, 2, 2)},
    {"lines past an empty first line are longer", "\na\n", true, kPlain, {}, Counts(2, 0, 1, 0, 1)},
    {"an empty line is a shorter record in the standard mode",
     "a,b\n\n1,2\n",
     true,
     kCsv,
     {},
     Counts(3, 2, 2, 1)},
    {"every field counts past the cells shown", "a,b,c\n1,2,3,4\n", true, kCsv, Limits(100, 10, 1),
     Counts(2, 3, 4, 0, 1)},
    {"only the records kept count", "a,b\n1,2\n3,4,5\n", true, kPlain, Limits(100, 2),
     With(Counts(2, 2, 2), true)},
    {"a quoted separator, read as standard CSV",
     "\"x,y\",b\n1,2\n",
     true,
     kCsv,
     {},
     With(Counts(2, 2, 2), false, false, true)},
    {"a quoted line break, read as standard CSV",
     "a,\"x\ny\"\n1,2\n",
     true,
     kCsv,
     {},
     With(Counts(2, 2, 2), false, false, true)},
    {"quotes around no separator, read as standard CSV",
     "\"x\",\"y\"\"\"\n1,2\n",
     true,
     kCsv,
     {},
     Counts(2, 2, 2)},
    {"a separator within a field that does not open a quote",
     "x\"a,b\"\n1,2\n",
     true,
     kCsv,
     {},
     Counts(2, 2, 2)},
    {"a quoted separator past the records kept", "a,b\n1,2\n\"x,y\",3\n", true, kCsv,
     Limits(100, 2), With(Counts(2, 2, 2), true)},
    {"a quoted separator in the record left out",
     "a,b\n\"x,y\",3",
     false,
     kCsv,
     {},
     With(Counts(1, 2, 2), true)},
    {"a quoted separator cut by the plain rules",
     "\"x,y\",b\n1,2\n",
     true,
     kPlain,
     {},
     With(Counts(2, 3, 3, 1), false, false, true)},
    {"a quoted line break cut by the plain rules",
     "a,\"x\ny\"\n1,2\n",
     true,
     kPlain,
     {},
     With(Counts(3, 2, 2, 1), false, false, true)},
    {"quotes around no separator under the plain rules",
     "\"x\",\"y\"\n1,2\n",
     true,
     kPlain,
     {},
     Counts(2, 2, 2)},
    {"a one-line file is passed over", "a,b,c\n", true, kPlain, {}, Counts(1, 3, 3), true},
    {"a one-record file is passed over",
     "\"a\nb\",c\n",
     true,
     kCsv,
     {},
     With(Counts(1, 2, 2), false, false, true),
     true},
    {"an empty file is one empty line", "", true, kPlain, {}, Counts(1, 0, 0), true},
    {"an empty file has no record in the standard mode", "", true, kCsv, {}, Counts(0, 0, 0), true},
    {"a byte order mark alone has no record in the standard mode",
     kBom,
     true,
     kCsv,
     {},
     Counts(0, 0, 0),
     true},
    {"one line and an empty one are two", "a,b\n\n", true, kPlain, {}, Counts(2, 2, 2)},
    {"one record ended by CR LF is one", "a,b\r\n", true, kCsv, {}, Counts(1, 2, 2), true},
    {"one line and more past the bytes read",
     "a,b\n",
     false,
     kPlain,
     {},
     With(Counts(1, 2, 2), true)},
    {"one record and part of another", "a,b\n1", false, kCsv, {}, With(Counts(1, 2, 2), true)},
    {"one record kept of more", "a,b\n1,2\n", true, kCsv, Limits(100, 1),
     With(Counts(1, 2, 2), true)},
    {"a first record cut short", "a,b,c", false, kCsv, {}, With(Counts(1, 2, 2), true, true)},
};

INSTANTIATE_TEST_SUITE_P(Counts, PreviewCounting, ::testing::ValuesIn(kCountCases),
                         test::NameFromWhat());

// Only a whole file can prove a quote is never closed, and then the preview fails with the
// conversion's words even when one record is shown. From a start, the two records before the quote
// are kept and more is marked to follow. The plain rules never fail on quotes, so FailureOf
// returns "".
TEST(PreviewTable, shouldFailOnAQuoteLeftOpenOnlyWhenTheWholeFileWasRead) {
    const std::string text = "a,b\n1,2\n\"3\n4\n";
    EXPECT_EQ(FailureOf([&] { PreviewTable(text, true, kCsv, ","); }),
              "Quoted field from line 3 not closed");
    EXPECT_EQ(FailureOf([&] { Converted(text, kCsv, ","); }),
              "Quoted field from line 3 not closed");
    // However few records are shown, the conversion would fail.
    EXPECT_EQ(FailureOf([&] { PreviewTable(text, true, kCsv, ",", Limits(100, 1)); }),
              "Quoted field from line 3 not closed");
    const TablePreview cut = PreviewTable(text, false, kCsv, ",");
    EXPECT_EQ(cut.asRead, (Grid{{"a", "b"}, {"1", "2"}}));
    EXPECT_TRUE(cut.counts.moreFollow);
    EXPECT_EQ(FailureOf([&] { PreviewTable(text, true, kPlain, ","); }), "");
}

TEST(PreviewFile, shouldFailWithTheWordsReadingTheFileForAConversionGives) {
    TemporaryFolder folder;
    // A missing file, a path under a missing folder, and a folder itself. For each, the preview
    // must repeat the exact message ReadWholeFile gives, in the plain mode and in the standard
    // one.
    const std::string paths[] = {folder / "absent.csv", folder / "absent/x.csv", folder.Path()};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        Pacer pacer;
        const std::string reading = FailureOf([&] { ReadWholeFile(path, pacer); });
        EXPECT_NE(reading, "");
        EXPECT_EQ(FailureOf([&] { PreviewFile(path, kPlain, ","); }), reading);
    }
    EXPECT_EQ(FailureOf([&] { PreviewFile(folder / "absent.csv", kCsv, ","); }), "File not found");
    EXPECT_EQ(FailureOf([&] { PreviewFile(folder.Path(), kCsv, ","); }), "Path/File access error");
}

// Many short lines, a few very wide ones, one wider than the bytes read, one quoted field longer
// than them: each start is kept within the limits, and more is known to follow. (How long a
// preview takes is measured by bench/preview_open.)
TEST(PreviewTable, shouldPreviewTheDefaultStartOfAnyShapeWithinTheLimits) {
    // All shapes are cut to the default byte limit and marked as not whole. wideLine is made of
    // six-byte quoted fields holding a comma and reaches at least half the limit, so the joined
    // shapes run past it. oneQuotedField never closes within the start.
    const std::size_t bytes = PreviewLimits{}.bytes;
    std::string manyLines;
    while (manyLines.size() < bytes + 100) {
        manyLines += "1,22,333\n";
    }
    std::string wideLine;
    while (wideLine.size() < bytes / 2) {
        wideLine += "\"a,b\",";
    }
    const std::string twoWideLines = wideLine + "\n" + wideLine + "\n" + wideLine;
    const std::string oneQuotedField = "\"" + std::string(bytes + 100, 'x');
    const std::string shapes[] = {manyLines, twoWideLines, wideLine + wideLine + wideLine,
                                  oneQuotedField};
    for (const std::string& shape : shapes) {
        for (const ReadingOptions& reading : {kPlain, kCsv}) {
            const TablePreview preview =
                PreviewTable(std::string_view(shape).substr(0, bytes), false, reading, ", ");
            // Every shape runs past the bytes kept, so each preview must say more follows, and
            // records, output lines and cells per record must stay within the default limits.
            EXPECT_TRUE(preview.counts.moreFollow);
            EXPECT_LE(preview.asRead.size(), PreviewLimits{}.records);
            EXPECT_LE(preview.result.size(), PreviewLimits{}.records);
            for (const auto& row : preview.asRead) {
                EXPECT_LE(row.size(), PreviewLimits{}.cells);
            }
        }
    }
}

}  // namespace
}  // namespace tabulon
