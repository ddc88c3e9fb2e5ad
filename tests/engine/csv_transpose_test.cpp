// The standard CSV reading mode: tables of reading and writing cases, the failure for a quote
// left open, counting records, and randomized comparisons with a naive reference in every plan
// (one range or many, in one pass or several, on one thread or more, with either scanner).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "engine/byte_scan.h"
#include "engine/text_lines.h"
#include "engine/transpose.h"
#include "engine/transpose_detail.h"
#include "platform/failure.h"
#include "support/case_name.h"
#include "support/naive_csv.h"
#include "support/often_busy_sink.h"

namespace tabulon {
namespace {

using detail::Strategy;
using test::NaiveCsvTranspose;
using test::OftenBusySink;

// Thread counts for the full sweep of variants. kOneThread narrows the sweep to a single count,
// which three randomized rounds in four use.
constexpr unsigned kThreadCounts[] = {1, 2, 5};
constexpr unsigned kOneThread[] = {1};
// The separators the randomized test picks from; each one also reaches the naive reference as a
// byte through SeparatorByte.
constexpr InputSeparator kSeparators[] = {InputSeparator::Comma, InputSeparator::Semicolon,
                                          InputSeparator::Tab, InputSeparator::Pipe};

// Standard CSV reading with the chosen separator; every other ReadingOptions field keeps its
// default.
ReadingOptions Csv(InputSeparator separator = InputSeparator::Comma) {
    return {.separator = separator, .standardCsv = true};
}

// Produces the result through a sink that keeps slices waiting.
std::string Produced(const TransposedText& result) {
    // The sink is sized for the whole result, and the check after WriteTo requires it to have
    // taken exactly result.size() bytes. A slice lost or repeated while the sink was busy
    // therefore fails here, or later as a byte mismatch.
    OftenBusySink sink(result.size());
    Pacer pacer;
    result.WriteTo(sink, pacer);
    EXPECT_EQ(sink.written, result.size());
    return sink.bytes;
}

// Every way the engine can transpose standard CSV; all must agree byte for byte. `physicalMemory`
// small next to the text cuts it into many ranges, starting anywhere a line does, inside quoted
// fields too; a small budget stages few output lines per pass.
std::vector<std::string> AllVariants(std::string_view text, std::string_view delimiter,
                                     InputSeparator separator,
                                     std::span<const unsigned> threadCounts = kThreadCounts) {
    // The first result comes from TransposeLines with default limits. Each thread count then adds
    // three limits × three strategies × two scanners = 18 results, so kThreadCounts gives 1 + 3 ×
    // 18 = 55 strings to compare.
    const TextLines lines = TextLines::FromText(text);
    const ReadingOptions reading = Csv(separator);
    std::vector<std::string> results;
    results.push_back(TransposeLines(lines, reading, delimiter).ToString());
    for (const unsigned threads : threadCounts) {
        // The limits are: defaults; a budget of 6 KiB plus 1 KiB per thread (8192 bytes at two
        // threads); and physicalMemory of an eighth of the text plus one, which stays above zero
        // even for an empty text.
        const EngineLimits limits[] = {
            {.threads = threads},
            {.memoryBudget = (6 << 10) + threads * (1 << 10), .threads = threads},
            {.threads = threads, .physicalMemory = text.size() / 8 + 1},
        };
        for (const EngineLimits& limit : limits) {
            // Within one iteration, both scanners run the same strategy and limits and share one
            // pacer.
            for (Strategy strategy : {Strategy::Automatic, Strategy::Gather, Strategy::Scatter}) {
                Pacer pacer;
                results.push_back(Produced(detail::Transpose<PortableScan>(
                    lines, delimiter, strategy, pacer, limit, reading)));
                results.push_back(Produced(detail::Transpose<FastScan>(lines, delimiter, strategy,
                                                                       pacer, limit, reading)));
            }
        }
    }
    return results;
}

// Delimiter and separator default to a comma, so most table entries name only what, input and
// output. PrintTo makes failures show just the description.
struct CsvCase {
    const char* what;
    std::string input;
    std::string output;
    std::string delimiter = ",";
    InputSeparator separator = InputSeparator::Comma;
    friend void PrintTo(const CsvCase& csvCase, std::ostream* out) { *out << csvCase.what; }
};

class CsvReading : public ::testing::TestWithParam<CsvCase> {};

// The hand-written output is checked against the naive reference first. An entry is thus confirmed
// by two separate readings before every engine variant is held to it.
TEST_P(CsvReading, shouldGiveTheExpectedOutputInEveryVariantAsTheNaiveReferenceDoes) {
    const CsvCase& example = GetParam();
    EXPECT_EQ(NaiveCsvTranspose(example.input, example.delimiter, SeparatorByte(example.separator))
                  .output,
              example.output);
    for (const std::string& result :
         AllVariants(example.input, example.delimiter, example.separator)) {
        EXPECT_EQ(result, example.output);
    }
}

// The three bytes of the UTF-8 byte order mark.
const std::string kBom = "\xEF\xBB\xBF";

// Output lines always end in CR LF, whatever ended the records. Each output line is one input
// column. For "a,b,c\n1\n2,3\n" the widest record has three fields, so there are three lines, and
// the missing fields of record "1" become empty: "b,,3" and "c,,".
const CsvCase kReadingCases[] = {
    {"plain fields", "a,b\n1,2\n", "a,1\r\nb,2\r\n"},
    {"a quoted separator", "\"x,y\",b\n1,2\n", "\"x,y\",1\r\nb,2\r\n"},
    {"quotes dropped where the output needs none", "\"ab\",\"c\"\n1,2\n", "ab,1\r\nc,2\r\n"},
    {"a doubled quote is one quote", "\"say \"\"hi\"\"\",b\n1,2\n",
     "\"say \"\"hi\"\"\",1\r\nb,2\r\n"},
    {"an LF within quotes", "\"a\nb\",c\n1,2\n", "\"a\nb\",1\r\nc,2\r\n"},
    {"a CR LF within quotes", "\"a\r\nb\",c\n1,2\n", "\"a\r\nb\",1\r\nc,2\r\n"},
    {"a CR within quotes", "\"a\rb\",c\n1,2\n", "\"a\rb\",1\r\nc,2\r\n"},
    {"records ending in CR LF", "a,b\r\n1,2\r\n", "a,1\r\nb,2\r\n"},
    {"records ending in a CR alone", "a,b\r1,2\r3,4", "a,1,3\r\nb,2,4\r\n"},
    {"records ending each way", "a\r1\n2\r\n3", "a,1,2,3\r\n"},
    {"a byte order mark opens the result, not the first field", kBom + "\"a\",b\n1,2\n",
     kBom + "a,1\r\nb,2\r\n"},
    {"a byte order mark elsewhere is part of its field", "a," + kBom + "\n1,2\n",
     "a,1\r\n" + kBom + ",2\r\n"},
    {"a quote within an unquoted field is ordinary", "a\"b,c\n1,2\n", "\"a\"\"b\",1\r\nc,2\r\n"},
    {"bytes after a closing quote join the field", "\"ab\"cd,e\n1,2\n", "abcd,1\r\ne,2\r\n"},
    {"a quote after a closing quote is ordinary", "\"ab\"c\"d,e\n1,2\n",
     "\"abc\"\"d\",1\r\ne,2\r\n"},
    {"a separator after a closing quote ends the field", "\"a\"x,\"b\"\n1,2\n", "ax,1\r\nb,2\r\n"},
    {"an empty line is a record with no fields", "a,b\n\n1,2\n", "a,,1\r\nb,,2\r\n"},
    {"a quoted empty field", "\"\",b\n1,2\n", ",1\r\nb,2\r\n"},
    {"short records get empty fields", "a,b,c\n1\n2,3\n", "a,1,2\r\nb,,3\r\nc,,\r\n"},
    {"the longest record sets the output lines", "a\n1,2,3\n", "a,1\r\n,2\r\n,3\r\n"},
    {"a last record without a line break", "a,b\n1,2", "a,1\r\nb,2\r\n"},
    {"a line break at the end adds no record", "a\n1\n", "a,1\r\n"},
    {"a CR at the end adds no record", "a\r1\r", "a,1\r\n"},
    {"a second line break at the end adds an empty record", "a\n1\n\n", "a,1,\r\n"},
    {"a separator at the end gives an empty field", "a,\n1,2", "a,1\r\n,2\r\n"},
    {"fields longer than a block", std::string(70, 'x') + ",\"" + std::string(70, 'y') + "\"\n1,2",
     std::string(70, 'x') + ",1\r\n" + std::string(70, 'y') + ",2\r\n"},
    {"semicolons separate, commas are quoted on output", "a,b;\"c;d\"\n1;2\n",
     "\"a,b\",1\r\nc;d,2\r\n", ",", InputSeparator::Semicolon},
    {"tabs separate", "a\t\"b\tc\"\n1\t2\n", "a|1\r\nb\tc|2\r\n", "|", InputSeparator::Tab},
    {"pipes separate", "a|\"b|c\"\n1|2\n", "a;1\r\nb|c;2\r\n", ";", InputSeparator::Pipe},
};

INSTANTIATE_TEST_SUITE_P(Reading, CsvReading, ::testing::ValuesIn(kReadingCases),
                         test::NameFromWhat());

// Quoting on output depends on a quote, CR, LF or the delimiter's first byte. With "->", the value
// "a-b" is quoted but ">c" is not. With an empty delimiter, "a,b" stays bare while c" becomes
// "c""".
const CsvCase kWritingCases[] = {
    {"the delimiter's first byte is quoted", "\"a;b\",c\n1,2\n", "\"a;b\";1\r\nc;2\r\n", ";"},
    {"only the delimiter's first byte is a reason", "\"a-b\",\">c\"\n1,2\n",
     "\"a-b\"->1\r\n>c->2\r\n", "->"},
    {"a quote is quoted and doubled", "a\"b\n1\n", "\"a\"\"b\"\t1\r\n", "\t"},
    {"a CR is quoted", "\"a\rb\"\n1\n", "\"a\rb\"|1\r\n", "|"},
    {"an LF is quoted", "\"a\nb\"\n1\n", "\"a\nb\" 1\r\n", " "},
    {"a comma needs no quotes beside another delimiter", "\"a,b\"\n1\n", "a,b;1\r\n", ";"},
    {"an empty delimiter quotes for no byte of its own", "\"a,b\",\"c\"\"\"\n1,2\n",
     "a,b1\r\n\"c\"\"\"2\r\n", ""},
    {"a long delimiter", "\"x<\",y\n1,2\n", "\"x<\"<-- a long one -->1\r\ny<-- a long one -->2\r\n",
     "<-- a long one -->"},
};

// The writing cases reuse the reading fixture, so they too are checked against the reference and
// against all 55 variants.
INSTANTIATE_TEST_SUITE_P(Writing, CsvReading, ::testing::ValuesIn(kWritingCases),
                         test::NameFromWhat());

TEST(CsvUnclosedQuote, shouldFailNamingTheLineWhereTheFieldOpenedInEveryVariant) {
    struct Case {
        std::string input;
        std::size_t line;
    };
    const Case cases[] = {
        {"a,\"b\n", 1},
        {"a,b\n1,\"2\n3\n4,5\n", 2},
        {"a\r\n1\r2\n\"x\"\"", 4},
        {"a\n\"b\"\n\"c\",\"d,e\n", 3},
    };
    for (const Case& example : cases) {
        const std::string description =
            "Quoted field from line " + std::to_string(example.line) + " not closed";
        // The reference reports the opening line in unclosedLine; zero there means every quote
        // closed.
        EXPECT_EQ(NaiveCsvTranspose(example.input, ",").unclosedLine, example.line);
        const TextLines lines = TextLines::FromText(example.input);
        for (const unsigned threads : kThreadCounts) {
            // A physical memory of two bytes cuts the text into many tiny ranges. The message must
            // still name the line where the field opened, whichever range finds the open quote.
            for (const EngineLimits& limits :
                 {EngineLimits{.threads = threads},
                  EngineLimits{.threads = threads, .physicalMemory = 2}}) {
                try {
                    TransposeLines(lines, Csv(), ",", {}, limits);
                    ADD_FAILURE() << "no failure for " << ::testing::PrintToString(example.input);
                } catch (const Failure& failure) {
                    EXPECT_EQ(failure.what(), description);
                }
            }
        }
        // Counting records reads quotes the same way and must fail with the same words.
        try {
            CountRecords(lines, Csv());
            ADD_FAILURE() << "no failure counting " << ::testing::PrintToString(example.input);
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.what(), description);
        }
    }
}

// An empty text or a byte order mark alone holds no record; "\n" is one empty record. A final line
// break adds none, but a second one adds an empty record. Line breaks inside quotes never end a
// record.
TEST(CsvCountRecords, shouldCountRecordsAsTheStandardModeReadsThem) {
    struct Case {
        std::string input;
        std::size_t records;
    };
    const Case cases[] = {
        {"", 0},
        {kBom, 0},
        {"\n", 1},
        {"a", 1},
        {"a\n", 1},
        {"\"a\nb\"\n", 1},
        {"\"a\rb\",c\r\n", 1},
        {"a\n\n", 2},
        {"a\rb", 2},
        {"a\r\nb\r\n", 2},
        {"a\nb\nc\n", 3},
    };
    for (const Case& example : cases) {
        const TextLines lines = TextLines::FromText(example.input);
        EXPECT_EQ(CountRecords(lines, Csv()), example.records)
            << ::testing::PrintToString(example.input);
        // The third argument caps the count: "a\nb\nc\n" gives 2, while "a" still gives 1.
        EXPECT_EQ(CountRecords(lines, Csv(), 2), std::min<std::size_t>(example.records, 2))
            << ::testing::PrintToString(example.input);
    }
    // The plain rules count lines.
    EXPECT_EQ(CountRecords(TextLines::FromText("\"a\nb\"\n"), {}), 2U);
}

// An opening quote is followed by 3 << 20 = 3,145,728 bytes of x with no close. The capped count
// must return 2 without failing, so counting stops once it has two records, before the quote is
// judged.
TEST(CsvCountRecords, shouldStopEarlyWithoutReadingAnUnclosedQuoteFarAhead) {
    const std::string text = "a\nb\n\"" + std::string(3 << 20, 'x');
    EXPECT_EQ(CountRecords(TextLines::FromText(text), Csv(), 2), 2U);
}

// Texts of quoted and unquoted fields, separators and line breaks of each kind, in and out of
// quotes, malformed quoting included; every quote closed.
std::string RandomCsv(std::mt19937& random, char separator) {
    // The pieces mix all four separators whatever the chosen one, lone and doubled quotes, a byte
    // above 0x7F, and a quoted field holding the separator, LF and CR.
    const std::string pieces[] = {"a",
                                  "bc",
                                  "7",
                                  std::string(1, separator),
                                  "\n",
                                  "\r\n",
                                  "\r",
                                  "\"q\"",
                                  "\"",
                                  "\"\"",
                                  " ",
                                  "\xe9",
                                  ",",
                                  ";",
                                  "\t",
                                  "|",
                                  "\"x" + std::string(1, separator) + "\n\ry\""};
    // In about one text in four the count of pieces is drawn below 300; otherwise it is drawn
    // below 30.
    const std::size_t count = random() % 4 == 0 ? random() % 300 : random() % 30;
    // About one text in eight opens with a byte order mark.
    std::string text = random() % 8 == 0 ? kBom : "";
    for (std::size_t i = 0; i < count; ++i) {
        text += pieces[random() % std::size(pieces)];
    }
    return text;
}

// The fixed seed makes the 1500 rounds the same on every run, so a failing input can be
// reproduced.
TEST(CsvRandomized, shouldMatchTheNaiveReferenceInEveryVariant) {
    const std::string delimiters[] = {"", ",", ";", "\t", ", ", "a long delimiter text!"};
    std::mt19937 random(20261214);
    for (int round = 0; round < 1500; ++round) {
        const InputSeparator separator = kSeparators[random() % std::size(kSeparators)];
        const std::string text = RandomCsv(random, SeparatorByte(separator));
        const std::string& delimiter = delimiters[random() % std::size(delimiters)];
        const test::NaiveCsvResult expected =
            NaiveCsvTranspose(text, delimiter, SeparatorByte(separator));
        // Rounds 0, 4, 8 and so on sweep every thread count; the other rounds use one thread.
        const std::span<const unsigned> threadCounts =
            round % 4 == 0 ? std::span<const unsigned>(kThreadCounts) : kOneThread;
        // When the reference finds a quote left open, only the plain TransposeLines call is
        // required to throw, and the variants are skipped.
        if (expected.unclosedLine != 0) {
            EXPECT_THROW(TransposeLines(TextLines::FromText(text), Csv(separator), delimiter),
                         Failure);
            continue;
        }
        for (const std::string& result : AllVariants(text, delimiter, separator, threadCounts)) {
            // ASSERT ends the test at the first mismatch, with the input, delimiter and separator
            // that caused it.
            ASSERT_EQ(result, expected.output)
                << "input: " << ::testing::PrintToString(text) << " delimiter: " << delimiter
                << " separator: " << SeparatorByte(separator);
        }
    }
}

// The gathers of standard CSV `lines`, in one range and in many, with either scanner.
std::vector<std::string> GatheredVariants(const TextLines& lines, std::string_view delimiter) {
    // Two limits × two scanners, always with Strategy::Gather on one thread, give four results.
    // The second limit cuts the text into ranges of about an eighth of its bytes.
    std::vector<std::string> results;
    for (const EngineLimits& limits :
         {EngineLimits{.threads = 1},
          EngineLimits{.threads = 1, .physicalMemory = lines.Bytes().size() / 8 + 1}}) {
        Pacer pacer;
        results.push_back(Produced(detail::Transpose<PortableScan>(
            lines, delimiter, Strategy::Gather, pacer, limits, Csv())));
        results.push_back(Produced(
            detail::Transpose<FastScan>(lines, delimiter, Strategy::Gather, pacer, limits, Csv())));
    }
    return results;
}

// Fields of `bytes` bytes in all before a field, so that it starts `bytes` bytes into its record:
// fields of three bytes, then a shorter one.
std::string FieldsBefore(std::size_t bytes) {
    // The result is exactly `bytes` long and ends in a separator. For 6, "ppp," takes 4 bytes and
    // "p," the last 2. For 1 it is "," (an empty field), and for 0 it is empty.
    std::string fields;
    for (; bytes >= 4; bytes -= 4) {
        fields += "ppp,";
    }
    return bytes == 0 ? fields : fields + std::string(bytes - 1, 'p') + ",";
}

TEST(CsvBoundaries, shouldReadEveryKindOfFieldAtEveryOffsetFromABlockAsTheNaiveReferenceDoes) {
    // Fields are found by 64-byte reads and shorter ones, and their quotes judged from the reads'
    // masks: each kind of field is placed at every offset from the start of a read, so its quotes,
    // line breaks, doubled quotes and separators fall on either side of every boundary. Records
    // are few next to their fields, so they are gathered and their fields read as they are
    // written; sections and ranges start cursors mid-record. Counting records walks them too.
    const std::string kinds[] = {
        "\"a,b\"",
        "\"ab\"",
        "\"\"",
        "\"a\"\"b\"",
        "\"a\"\"\"",
        "\"\"\"\"",
        "\"a\nb,\"",
        "\"a\r\nb\"",
        "\"a\rb;\"",
        "a\"b",
        "a\"b,c\"",
        "\"ab\"c",
        "\"a,b\"c",
        "\"a;b\"\"c\"",
        "a;b",
        "a;b;c;d;e",
        "\"" + std::string(70, 'x') + ",\"",
        std::string(70, 'y'),
        "\"a,\"\"\"\"b\"\"\"",
    };
    // The empty delimiter is included so the rule of quoting for no delimiter byte is also checked
    // at every offset.
    const std::string delimiters[] = {",", ";", ""};
    for (const std::string& kind : kinds) {
        // Offsets 0–79 span more than one 64-byte read. The shifts 0, 23 and 41 put the kind at
        // different places in each record. At offset 50 these are 50, 73 and 11 bytes in. The
        // trailing FieldsBefore adds between 60 and 76 bytes.
        for (std::size_t offset = 0; offset < 80; ++offset) {
            std::string text;
            for (const std::size_t shift : {std::size_t{0}, std::size_t{23}, std::size_t{41}}) {
                text += FieldsBefore((offset + shift) % 80) + kind + ",q,\"r,s\",t,uu," +
                        FieldsBefore(offset % 17 + 60) + "v\n";
            }
            const TextLines lines = TextLines::FromText(text);
            // Every kind leaves no quote open at the end of its record, so each text holds exactly
            // three records, whatever its quoted line breaks.
            EXPECT_EQ(CountRecords(lines, Csv()), 3U) << ::testing::PrintToString(text);
            for (const std::string& delimiter : delimiters) {
                const std::string expected = NaiveCsvTranspose(text, delimiter).output;
                for (const std::string& result : GatheredVariants(lines, delimiter)) {
                    ASSERT_EQ(result, expected) << "input: " << ::testing::PrintToString(text)
                                                << " delimiter: " << delimiter;
                }
            }
        }
    }
}

TEST(CsvShapes, shouldAgreeWithTheNaiveReferenceOnLargeTablesOfEveryShapeAndPlan) {
    // Tall, square and wide tables, a fifth of their fields quoted and holding separators and
    // line breaks, some records short: several ranges, each cut where a line starts (inside a
    // quoted field too), produced in one pass or in many.
    struct Shape {
        const char* what;
        std::size_t records;
        std::size_t fields;
    };
    // 20000 × 7, 700 × 700 and 9 × 5000 fields, before the short records are cut.
    const Shape shapes[] = {{"tall", 20000, 7}, {"square", 700, 700}, {"wide", 9, 5000}};
    std::mt19937 random(7);
    for (const Shape& shape : shapes) {
        std::string text;
        for (std::size_t record = 0; record < shape.records; ++record) {
            // Records where record % 7 == 4 are short, with 1 + record % fields fields. Record 4
            // of the tall table gets 5 of 7.
            const std::size_t fields = record % 7 == 4 ? 1 + record % shape.fields : shape.fields;
            for (std::size_t field = 0; field < fields; ++field) {
                if (field != 0) {
                    text += ',';
                }
                const std::string value = std::to_string(random() % 1000);
                // About one field in five is quoted and holds a comma and an LF, repeating its
                // number on both sides.
                text += random() % 5 == 0 ? "\"" + value + ",\n" + value + "\"" : value;
            }
            // Every third record, starting with the first, ends in CR LF; the rest end in LF.
            text += record % 3 == 0 ? "\r\n" : "\n";
        }
        const std::string expected = NaiveCsvTranspose(text, ";").output;
        const TextLines lines = TextLines::FromText(text);
        // A 256 MiB and a 300 KiB budget. physicalMemory of a quarter of the text ensures the text
        // is split into ranges.
        for (const std::size_t budget : {std::size_t{256} << 20, std::size_t{300} << 10}) {
            for (const unsigned threads : kThreadCounts) {
                const EngineLimits limits{
                    .memoryBudget = budget, .threads = threads, .physicalMemory = text.size() / 4};
                SCOPED_TRACE(::testing::Message()
                             << shape.what << ", budget " << budget << ", threads " << threads);
                EXPECT_EQ(Produced(TransposeLines(lines, Csv(), ";", {}, limits)), expected);
            }
        }
    }
}

}  // namespace
}  // namespace tabulon
