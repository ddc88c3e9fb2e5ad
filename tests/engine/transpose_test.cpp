// TransposeLines: the worked examples, the rules behind them, and a randomized comparison with
// a deliberately naive reference, for every strategy and both byte scanners.
#include "engine/transpose.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <random>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "engine/byte_scan.h"
#include "engine/input_walk.h"
#include "engine/text_lines.h"
#include "engine/transpose_detail.h"
#include "platform/failure.h"
#include "platform/work_crew.h"
#include "support/case_name.h"
#include "support/naive_transpose.h"
#include "support/often_busy_sink.h"

namespace tabulon {
namespace {

using detail::Strategy;
using test::NaiveTranspose;
using test::OftenBusySink;

// Thread counts to run every strategy with: one, as many as this machine's cores, and more.
constexpr unsigned kThreadCounts[] = {1, 2, 5};
constexpr unsigned kOneThread[] = {1};

constexpr InputSeparator kSeparators[] = {InputSeparator::Comma, InputSeparator::Semicolon,
                                          InputSeparator::Tab, InputSeparator::Pipe};

// Every way the engine can transpose; all must agree byte for byte.
std::vector<std::string> AllVariants(std::string_view text, std::string_view delimiter,
                                     std::span<const unsigned> threadCounts = kThreadCounts,
                                     const ReadingOptions& reading = {}) {
    const TextLines lines = TextLines::FromText(text);
    std::vector<std::string> results;
    results.push_back(TransposeLines(lines, reading, delimiter).ToString());
    if (threadCounts.size() > 1) {
        // So little memory that gather cannot keep even one line and scatter has to stage with
        // fewer threads than asked for.
        results.push_back(
            TransposeLines(lines, reading, delimiter, {}, {.memoryBudget = 1 << 20, .threads = 5})
                .ToString());
    }
    for (const unsigned threads : threadCounts) {
        const EngineLimits limits{.threads = threads};
        for (Strategy strategy : {Strategy::Gather, Strategy::Scatter}) {
            Pacer pacer;
            results.push_back(
                detail::Transpose<PortableScan>(lines, delimiter, strategy, pacer, limits, reading)
                    .ToString());
            results.push_back(
                detail::Transpose<FastScan>(lines, delimiter, strategy, pacer, limits, reading)
                    .ToString());
        }
    }
    return results;
}

// The text with every comma replaced by `separator`.
std::string CutAtSeparator(std::string text, InputSeparator separator) {
    std::replace(text.begin(), text.end(), ',', SeparatorByte(separator));
    return text;
}

std::string Repeated(std::string_view piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

struct Example {
    const char* what;
    std::string input;
    std::string delimiter;
    std::string output;
    InputSeparator separator = InputSeparator::Comma;
    friend void PrintTo(const Example& example, std::ostream* out) { *out << example.what; }
};

class TransposeExample : public ::testing::TestWithParam<Example> {};

TEST_P(TransposeExample, shouldGiveTheExpectedOutputInEveryVariant) {
    const Example& example = GetParam();
    const ReadingOptions reading{.separator = example.separator};
    for (const std::string& result :
         AllVariants(example.input, example.delimiter, kThreadCounts, reading)) {
        EXPECT_EQ(result, example.output);
    }
    EXPECT_EQ(TransposeLines(TextLines::FromText(example.input), reading, example.delimiter).size(),
              example.output.size());
}

const Example kExamples[] = {
    {"regular grid", "name,age,city\nAnn,31,Oslo\nBob,27,Rome\n", ",",
     "name,Ann,Bob\r\nage,31,27\r\ncity,Oslo,Rome\r\n"},
    {"ragged lines move later values forward; extra fields dropped", "a,b,c\n1\n\nx,y,z,w\n", ",",
     "a,1,x\r\nb,y\r\nc,z\r\n"},
    {"trailing comma in line 0 adds a line starting empty", "a,b,\n1,2,3\n", ",",
     "a,1\r\nb,2\r\n,3\r\n"},
    {"input is always cut at commas, spaces stay", "a, b\n1, 2\n", ", ", "a, 1\r\n b,  2\r\n"},
    {"two lines of one field", "a\n1\n", ",", "a,1\r\n"},
    {"line 0 without commas gives one output line", "x\n1,2,3\n4,5\n", ",", "x,1,4\r\n"},
    {"a single comma is two empty fields", "a,b\n,\n", ",", "a,\r\nb,\r\n"},
    {"quotes are ordinary characters", "\"x,y\"\n1,2\n", ",", "\"x,1\r\ny\",2\r\n"},
    {"several-character delimiter only between fields", "a,b\n1,2\n", "; ", "a; 1\r\nb; 2\r\n"},
    {"empty first line gives nothing", "\na,b\n", ",", ""},
    {"empty delimiter joins with nothing", "a,b\n1,2\n", "", "a1\r\nb2\r\n"},
    {"CR LF input", "a,b\r\n1,2\r\n", ",", "a,1\r\nb,2\r\n"},
    {"a value holding the delimiter is not marked", "a;b,c\n1,2\n", ";", "a;b;1\r\nc;2\r\n"},
    {"delimiter longer than a wide copy", "a,b\n1,2\n", "<-- twenty chars -->",
     "a<-- twenty chars -->1\r\nb<-- twenty chars -->2\r\n"},
    {"bytes above 127 and NUL pass through", std::string("\xe9,\0z\n\xff,b\n", 9), ",",
     std::string("\xe9,\xff\r\n\0z,b\r\n", 11)},
    {"last line without terminator", "a,b\n1,2", ",", "a,1\r\nb,2\r\n"},
    {"a lone CR is part of its field", "a\rb,c\n1,2\n", ",", "a\rb,1\r\nc,2\r\n"},
    {"an empty line made of CR only adds nothing", "a,b\n\r\n1,2\n", ",", "a,1\r\nb,2\r\n"},
    {"a field longer than a block", "a,b\n" + std::string(150, 'x') + ",y\n", ",",
     "a," + std::string(150, 'x') + "\r\nb,y\r\n"},
    // The last field's comma is looked for past the short scan, beyond the text's end: only
    // the padding may be read there.
    {"a last line ending just short of a block boundary", Repeated("a\n", 24) + "b", ",",
     "a" + Repeated(",a", 23) + ",b\r\n"},
    {"cut at semicolons, commas are ordinary", "a;b,c\n1,5;2\n", "|", "a|1,5\r\nb,c|2\r\n",
     InputSeparator::Semicolon},
    {"cut at tabs", "a\tb c\n1\t2\n", ",", "a,1\r\nb c,2\r\n", InputSeparator::Tab},
    {"cut at pipes, one field each past a block", "x|y\n" + std::string(70, 'p') + "|q\n", "\t",
     "x\t" + std::string(70, 'p') + "\r\ny\tq\r\n", InputSeparator::Pipe},
    {"a separator holding the delimiter's byte", "a|b\n1|2\n", "|", "a|1\r\nb|2\r\n",
     InputSeparator::Pipe},
};

INSTANTIATE_TEST_SUITE_P(Examples, TransposeExample, ::testing::ValuesIn(kExamples),
                         test::NameFromWhat());

struct FactsCase {
    const char* what;
    std::string input;
    ReadingFacts facts;
    InputSeparator separator = InputSeparator::Comma;
    friend void PrintTo(const FactsCase& factsCase, std::ostream* out) { *out << factsCase.what; }
};

class TransposeFacts : public ::testing::TestWithParam<FactsCase> {};

TEST_P(TransposeFacts, shouldNoteQuotedSeparatorsAndUnequalFieldCountsInEveryVariant) {
    const FactsCase& example = GetParam();
    const TextLines lines = TextLines::FromText(example.input);
    const ReadingOptions reading{.separator = example.separator};
    for (const unsigned threads : kThreadCounts) {
        for (Strategy strategy : {Strategy::Automatic, Strategy::Gather, Strategy::Scatter}) {
            Pacer pacer;
            const EngineLimits limits{.threads = threads};
            EXPECT_EQ(detail::Transpose<PortableScan>(lines, ",", strategy, pacer, limits, reading)
                          .facts(),
                      example.facts)
                << "threads: " << threads << ", strategy: " << static_cast<int>(strategy);
            EXPECT_EQ(
                detail::Transpose<FastScan>(lines, ",", strategy, pacer, limits, reading).facts(),
                example.facts)
                << "threads: " << threads << ", strategy: " << static_cast<int>(strategy);
        }
    }
}

constexpr ReadingFacts kNothing{};
constexpr ReadingFacts kQuoted{.quotedSeparators = true};
constexpr ReadingFacts kUnequal{.unequalFieldCounts = true};

const FactsCase kFactsCases[] = {
    {"nothing to note", "a,b\n1,2\r\n3,4", kNothing},
    {"a quoted separator", "h,\"a,b\"\n1,2,3\n4,5,6\n", kQuoted},
    {"a quoted line feed", "x,\"a\nb\",c\n1,2\n", kQuoted},
    {"a quoted CR", "\"a\rb\",c\n1,2\n", kQuoted},
    {"a quoted separator in the last line", "a,b,c\n1,2,3\n4,\"5,6\"", kQuoted},
    {"a quoted separator past a block", "a,b,c\n" + std::string(70, 'x') + ",\"y,z\"\n", kQuoted},
    {"a quote left open at the end", "a,b\n1,\"2", kQuoted},
    {"closed quotes and doubled quotes", "\"a\",\"b\"\"c\"\n\"\",\"\"\"\"\"\"\n", kNothing},
    {"a quote closed before the field ends", "\"ab\"c,d\n1,2\n", kNothing},
    {"quotes within a field", "a\"b,c\"\n1,2\n", kNothing},
    {"a shorter line", "a,b\n1,2\n3\n", kUnequal},
    {"a longer line", "a,b\n1,2,3\n4,5\n", kUnequal},
    {"a shorter last line without a line end", "a,b\n1,2\n3", kUnequal},
    {"empty lines are left out", "a,b\n\n1,2\n\r\n3,4\n", kNothing},
    {"both", "a,b\n1,\"2,3\"\n4\n", {.quotedSeparators = true, .unequalFieldCounts = true}},
    {"commas are no separator when cut at semicolons", "\"a,b\";c\n1;2\n", kNothing,
     InputSeparator::Semicolon},
    {"a quoted semicolon", "\"a;b\";c\n1;2;3\n", kQuoted, InputSeparator::Semicolon},
    {"unequal counts of tab-separated fields", "a\tb\n1,2\n", kUnequal, InputSeparator::Tab},
};

INSTANTIATE_TEST_SUITE_P(Facts, TransposeFacts, ::testing::ValuesIn(kFactsCases),
                         test::NameFromWhat());

std::string RandomText(std::mt19937& random) {
    static const char kBytes[] = {'a', 'b', 'Z',    ',',    ',',  ',', '\n', '\n', '\r',
                                  '"', ' ', '\xe9', '\xff', '\0', '7', ';',  '\t', '|'};
    // Mostly short texts, some long enough to span several 64-byte blocks per line.
    const std::size_t length = random() % 4 == 0 ? random() % 600 : random() % 60;
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        text.push_back(kBytes[random() % sizeof(kBytes)]);
    }
    return text;
}

TEST(TransposeRandomized, shouldMatchTheNaiveReferenceInEveryVariant) {
    const std::string delimiters[] = {"", ",", ";", ", ", "::", "a long delimiter text!"};
    std::mt19937 random(20261213);
    for (int round = 0; round < 4000; ++round) {
        const std::string& delimiter = delimiters[random() % std::size(delimiters)];
        const InputSeparator separator = kSeparators[random() % std::size(kSeparators)];
        // Mostly commas in the text, so most rounds cut at the separator they hold most of.
        const std::string text = CutAtSeparator(RandomText(random), separator);
        const std::string expected = NaiveTranspose(text, delimiter, SeparatorByte(separator));
        // Sharing a job among threads costs far more than these texts do: every fourth round
        // shares them.
        const std::span<const unsigned> threadCounts =
            round % 4 == 0 ? std::span<const unsigned>(kThreadCounts) : kOneThread;
        for (const std::string& result :
             AllVariants(text, delimiter, threadCounts, {.separator = separator})) {
            ASSERT_EQ(result, expected)
                << "input: " << ::testing::PrintToString(text) << " delimiter: " << delimiter
                << " separator: " << SeparatorByte(separator);
        }
    }
}

TEST(TransposeShapes, shouldAgreeOnFilesTallEnoughToSwitchStrategyMidway) {
    // Few columns and many lines after a first megabyte of a few long ones: the start makes the
    // file look short, so planning starts as a gather and turns into a scatter.
    for (const int columns : {1, 2, 3}) {
        std::string text;
        for (int line = 0; line < 3000 * columns + 7; ++line) {
            for (int field = 0; field <= (line % 4 == 1 ? columns : columns - 1); ++field) {
                if (field != 0) {
                    text += ',';
                }
                text += line < 12 ? std::string(100000, static_cast<char>('a' + line))
                                  : std::to_string(line * 10 + field);
            }
            text += line % 5 == 0 ? "\r\n" : "\n";
        }
        const std::string expected = NaiveTranspose(text, ";");
        for (const std::string& result : AllVariants(text, ";")) {
            EXPECT_EQ(result, expected) << "columns: " << columns;
        }
    }
}

TEST(TransposeBusySink, shouldWriteEveryByteOnceWhenWritesHaveToWaitTheirTurn) {
    struct Shape {
        const char* what;
        int lines;
        int fields;
        Strategy strategy;
    };
    // Outputs of several staging slices per output section or line, so slices are kept back;
    // the budget keeps the slices to tens or hundreds of kilobytes.
    const Shape shapes[] = {{"wide, gathered", 30, 30000, Strategy::Gather},
                            {"tall, scattered", 100000, 16, Strategy::Scatter}};
    for (const Shape& shape : shapes) {
        std::string text;
        for (int line = 0; line < shape.lines; ++line) {
            for (int field = 0; field < shape.fields; ++field) {
                text += std::to_string((line * 7 + field) % 1000);
                text += field + 1 < shape.fields ? ',' : '\n';
            }
        }
        const TextLines lines = TextLines::FromText(text);
        Pacer pacer;
        const std::string expected =
            detail::Transpose<FastScan>(lines, "; ", shape.strategy, pacer, {.threads = 1})
                .ToString();
        for (const unsigned threads : kThreadCounts) {
            const TransposedText result = detail::Transpose<FastScan>(
                lines, "; ", shape.strategy, pacer,
                {.memoryBudget = std::size_t{4} << 20, .threads = threads});
            OftenBusySink sink(result.size());
            result.WriteTo(sink, pacer);
            EXPECT_EQ(sink.bytes, expected) << shape.what << ", threads: " << threads;
            EXPECT_EQ(sink.written, result.size()) << shape.what << ", threads: " << threads;
            EXPECT_GT(sink.refused, 0U) << shape.what << ", threads: " << threads;
        }
    }
}

TEST(TransposeBusySink, shouldGatherFieldsOnBothSidesOf16BytesIntoKeptSlicesIntact) {
    // Output lines of 3,000 fields, and of 12 fields, which go out many at a time; most fields
    // just over 16 bytes and some under, and a third of the lines shorter than the first, so
    // some output lines end early: gather's staging fills mid-line, in and around the longer
    // fields, while slices are kept back for later. The budget keeps the slices far smaller than
    // the output.
    struct Shape {
        std::size_t lines;
        std::size_t fields;
    };
    std::mt19937 random(1213);
    for (const Shape shape : {Shape{3000, 12}, Shape{12, 3000}}) {
        std::string text;
        for (std::size_t line = 0; line < shape.lines; ++line) {
            const std::size_t fields =
                line == 0 || random() % 3 != 0 ? shape.fields : 1 + random() % shape.fields;
            for (std::size_t field = 0; field < fields; ++field) {
                if (field != 0) {
                    text += ',';
                }
                text.append(random() % 4 == 0 ? random() % 17 : 17 + random() % 30,
                            static_cast<char>('a' + (line + field) % 26));
            }
            text += line % 3 == 0 ? "\r\n" : "\n";
        }
        const TextLines lines = TextLines::FromText(text);
        for (const std::string delimiter : {"", ",", "; ", "a long delimiter text!"}) {
            const std::string expected = NaiveTranspose(text, delimiter);
            for (const unsigned threads : kThreadCounts) {
                Pacer pacer;
                const TransposedText result = detail::Transpose<FastScan>(
                    lines, delimiter, Strategy::Gather, pacer,
                    {.memoryBudget = std::size_t{2} << 20, .threads = threads});
                OftenBusySink sink(result.size());
                result.WriteTo(sink, pacer);
                ASSERT_EQ(sink.bytes, expected)
                    << "lines: " << shape.lines << ", delimiter: " << delimiter
                    << ", threads: " << threads;
                EXPECT_GT(sink.refused, 0U)
                    << "lines: " << shape.lines << ", delimiter: " << delimiter
                    << ", threads: " << threads;
            }
        }
    }
}

TEST(TransposeTiles, shouldGatherManyOutputLinesAtOnceExactlyAsOneAtATime) {
    // Enough lines that gather takes the next fields of each line together, into output lines
    // held apart until all are whole. Long fields outgrow the room an output line was given,
    // in one column or in all, so the tile starts again smaller; lines that end early end a
    // tile short of its width. Past some ten thousand lines a tile holds more output lines.
    struct Case {
        const char* what;
        std::size_t lines;
        std::size_t columns;
        std::size_t longColumn;  // fields of 40 bytes in this column; kAll: every column
        bool ragged;
    };
    constexpr std::size_t kNone = 1000;
    constexpr std::size_t kAll = 1001;
    const Case cases[] = {{"short fields", 800, 60, kNone, false},
                          {"one column of long fields", 800, 60, 37, false},
                          {"long fields only", 800, 60, kAll, false},
                          {"ragged", 800, 60, kNone, true},
                          {"ragged, one column of long fields", 800, 60, 5, true},
                          {"many lines", 13600, 36, kNone, false},
                          {"many lines, one column of long fields", 13600, 36, 20, false}};
    for (const Case& shape : cases) {
        std::string text;
        for (std::size_t line = 0; line < shape.lines; ++line) {
            const std::size_t fields =
                shape.ragged && line % 5 == 3 ? 1 + (line * 13) % shape.columns : shape.columns;
            for (std::size_t field = 0; field < fields; ++field) {
                if (field != 0) {
                    text += ',';
                }
                const bool isLong = shape.longColumn == kAll || shape.longColumn == field;
                text += isLong ? std::string(40, static_cast<char>('a' + field % 26))
                               : std::to_string(line * 100 + field);
            }
            text += '\n';
        }
        // Each shape cut at another separator.
        const InputSeparator separator = kSeparators[(&shape - cases) % std::size(kSeparators)];
        const ReadingOptions reading{.separator = separator};
        text = CutAtSeparator(text, separator);
        const TextLines lines = TextLines::FromText(text);
        for (const std::string delimiter : {"", ";", "<->", "a delimiter of 20 ch"}) {
            const std::string expected = NaiveTranspose(text, delimiter, SeparatorByte(separator));
            for (const unsigned threads : {1U, 2U}) {
                Pacer pacer;
                EXPECT_EQ(detail::Transpose<FastScan>(lines, delimiter, Strategy::Gather, pacer,
                                                      {.threads = threads}, reading)
                              .ToString(),
                          expected)
                    << shape.what << ", delimiter: " << delimiter << ", threads: " << threads;
                EXPECT_EQ(detail::Transpose<PortableScan>(lines, delimiter, Strategy::Gather, pacer,
                                                          {.threads = threads}, reading)
                              .ToString(),
                          expected)
                    << shape.what << ", delimiter: " << delimiter << ", threads: " << threads;
            }
        }
    }
}

TEST(TransposeRanges, shouldCutAnInputLargerThanHalfTheMemoryIntoRangesThePageCacheHolds) {
    struct Case {
        const char* what;
        std::size_t size;
        std::uint64_t memory;
        std::size_t columns;
        unsigned threads;
        std::size_t pieces;
    };
    // Ranges of a sixteenth of the memory at most, as many for each thread; never more than an
    // eighth of the budget keeps for them (8 bytes per output line and 512 more each).
    const Case cases[] = {
        {"half the memory", 1000, 2000, 10, 2, 2},
        {"just over half", 1001, 2000, 10, 2, 10},
        {"twice the memory", 4000, 2000, 10, 2, 32},
        {"twice the memory, five threads", 4000, 2000, 10, 5, 35},
        {"many output lines", 4000, 2000, 1000000, 2, 2},
        {"some output lines", 4000, 2000, 5000, 2, 12},
    };
    for (const Case& shape : cases) {
        const std::string text(shape.size, 'x');
        const TextLines lines = TextLines::FromText(text);
        const detail::WorkShare share = detail::ShareFor(lines, shape.columns,
                                                         {.memoryBudget = std::size_t{4} << 20,
                                                          .threads = shape.threads,
                                                          .physicalMemory = shape.memory});
        EXPECT_EQ(share.pieces, shape.pieces) << shape.what;
        EXPECT_EQ(share.threads, shape.threads) << shape.what;
    }
}

TEST(TransposeRanges, shouldGiveTheSameBytesFromRangesSmallEnoughForThePageCache) {
    // Inputs deemed four times the memory: cut into many ranges, gathered in many sections,
    // or scattered range by range in either order, pass by pass in the smaller budget.
    struct Shape {
        const char* what;
        std::size_t lines;
        std::size_t fields;
    };
    const Shape shapes[] = {{"tall", 20000, 7}, {"square", 700, 700}, {"wide", 9, 2000}};
    for (const Shape& shape : shapes) {
        std::string text;
        for (std::size_t line = 0; line < shape.lines; ++line) {
            const std::size_t fields = line % 7 == 4 ? 1 + line % shape.fields : shape.fields;
            for (std::size_t field = 0; field < fields; ++field) {
                text += std::to_string((line * 13 + field * 7) % 1000);
                text += field + 1 < fields ? ',' : '\n';
            }
        }
        const InputSeparator separator = kSeparators[(&shape - shapes) % std::size(kSeparators)];
        const ReadingOptions reading{.separator = separator};
        text = CutAtSeparator(text, separator);
        const std::string expected = NaiveTranspose(text, "; ", SeparatorByte(separator));
        const TextLines lines = TextLines::FromText(text);
        for (const std::size_t budget : {std::size_t{256} << 20, std::size_t{300} << 10}) {
            for (const unsigned threads : kThreadCounts) {
                const EngineLimits limits{
                    .memoryBudget = budget, .threads = threads, .physicalMemory = text.size() / 4};
                if (budget == std::size_t{256} << 20) {
                    ASSERT_GT(detail::ShareFor(lines, shape.fields, limits).pieces, threads)
                        << shape.what;
                }
                for (const Strategy strategy :
                     {Strategy::Automatic, Strategy::Gather, Strategy::Scatter}) {
                    Pacer pacer;
                    try {
                        const TransposedText result = detail::Transpose<FastScan>(
                            lines, "; ", strategy, pacer, limits, reading);
                        OftenBusySink sink(result.size());
                        result.WriteTo(sink, pacer);
                        EXPECT_EQ(sink.bytes, expected)
                            << shape.what << ", budget " << budget << ", threads " << threads
                            << ", strategy " << static_cast<int>(strategy);
                    } catch (const Failure& failure) {
                        // Only a forced gather may find no room for its lines.
                        EXPECT_EQ(strategy, Strategy::Gather) << shape.what;
                        EXPECT_STREQ(failure.what(), "Out of memory") << shape.what;
                    }
                }
            }
        }
    }
}

TEST(TransposeBusySink, shouldGatherOutputLinesManyTimesLongerThanTheSmallestSlices) {
    // A budget so small that gather's slices are a few kilobytes, and 1,000 fields of 16 bytes
    // per output line: a line takes four slices or more, and their neighbours are kept back.
    std::string text;
    for (std::int64_t line = 0; line < 1000; ++line) {
        for (std::int64_t field = 0; field < 3; ++field) {
            text += std::to_string(1000000000000000 + line * 3 + field);
            text += field < 2 ? ',' : '\n';
        }
    }
    const TextLines lines = TextLines::FromText(text);
    for (const std::string delimiter : {",", "; "}) {
        const std::string expected = NaiveTranspose(text, delimiter);
        for (const std::size_t budget : {std::size_t{160} << 10, std::size_t{256} << 10}) {
            Pacer pacer;
            const TransposedText result = detail::Transpose<FastScan>(
                lines, delimiter, Strategy::Gather, pacer, {.memoryBudget = budget, .threads = 1});
            OftenBusySink sink(result.size());
            result.WriteTo(sink, pacer);
            ASSERT_EQ(sink.bytes, expected) << "delimiter: " << delimiter << ", budget: " << budget;
            EXPECT_GT(sink.refused, 0U) << "delimiter: " << delimiter << ", budget: " << budget;
        }
    }
}

// A table of `lines` lines, the first with `columns` fields and the others with up to as many,
// of one to twenty bytes; some lines empty, some ending in CR LF.
std::string RaggedTable(std::size_t lines, std::size_t columns, std::mt19937& random) {
    std::string text;
    for (std::size_t line = 0; line < lines; ++line) {
        const std::size_t fields =
            line == 0 ? columns : (random() % 8 == 0 ? 0 : 1 + random() % columns);
        for (std::size_t field = 0; field < fields; ++field) {
            if (field != 0) {
                text += ',';
            }
            text.append(1 + random() % 20, static_cast<char>('a' + (line + field) % 26));
        }
        text += line % 4 == 3 ? "\r\n" : "\n";
    }
    return text;
}

TEST(TransposePasses, shouldWriteOutputLinesProducedAFewAtATimeThroughWaitingWrites) {
    // Output lines far more than a tiny budget stages at once, so each group of them is a pass
    // over the input: wide and tall shapes, the tall one too tall for a gather in that budget.
    struct Shape {
        std::size_t lines;
        std::size_t columns;
    };
    std::mt19937 random(19);
    const Shape shapes[] = {{150, 600}, {3000, 150}};
    for (const Shape& shape : shapes) {
        const InputSeparator separator =
            kSeparators[(&shape - shapes + 1) % std::size(kSeparators)];
        const ReadingOptions reading{.separator = separator};
        const std::string text =
            CutAtSeparator(RaggedTable(shape.lines, shape.columns, random), separator);
        const TextLines lines = TextLines::FromText(text);
        std::size_t refused = 0;
        for (const std::string delimiter : {",", "; ", "a long delimiter text!"}) {
            const std::string expected = NaiveTranspose(text, delimiter, SeparatorByte(separator));
            for (const unsigned threads : kThreadCounts) {
                for (const Strategy strategy : {Strategy::Automatic, Strategy::Scatter}) {
                    Pacer pacer;
                    const TransposedText result = detail::Transpose<FastScan>(
                        lines, delimiter, strategy, pacer,
                        {.memoryBudget = std::size_t{64} << 10, .threads = threads}, reading);
                    OftenBusySink sink(result.size());
                    result.WriteTo(sink, pacer);
                    ASSERT_EQ(sink.bytes, expected)
                        << "lines: " << shape.lines << ", delimiter: " << delimiter
                        << ", threads: " << threads;
                    EXPECT_EQ(sink.written, result.size());
                    refused += sink.refused;
                }
            }
        }
        // Output lines shorter than a slice go out whole when their pass ends, so waiting
        // writes are counted over all variants.
        EXPECT_GT(refused, 0U) << "lines: " << shape.lines;
    }
}

// A first line of `columns` empty fields, then `lines` lines of "1".
std::string CommasThenOnes(std::size_t columns, std::size_t lines) {
    std::string text(columns - 1, ',');
    text += '\n';
    for (std::size_t line = 0; line < lines; ++line) {
        text += "1\n";
    }
    return text;
}

TEST(TransposeShapes, shouldConvertAroundTheDefaultBudgetsLimitsForOneGatherOrOneScatter) {
    // About 5 MB: a first line of some 241,000 fields and some 2.4 million lines, around where,
    // within 256 MiB on one thread, a gather stops keeping a cursor for each line (2,387,382
    // lines) and slices of 512 bytes for every output line stop fitting (241,399 fields).
    struct Shape {
        std::size_t columns;
        std::size_t lines;
    };
    const Shape shapes[] = {{241398, 2387382},
                            {241399, 2387382},
                            {241400, 2387382},
                            {241399, 2387381},
                            {241399, 2387383}};
    for (const Shape shape : shapes) {
        const std::string text = CommasThenOnes(shape.columns, shape.lines);
        const std::string expected = NaiveTranspose(text, ",");
        const TextLines lines = TextLines::FromText(text);
        for (const unsigned threads : kThreadCounts) {
            const TransposedText result = TransposeLines(lines, ",", {}, {.threads = threads});
            OftenBusySink sink(result.size());
            Pacer pacer;
            result.WriteTo(sink, pacer);
            ASSERT_EQ(sink.bytes, expected)
                << "columns: " << shape.columns << ", lines: " << shape.lines
                << ", threads: " << threads;
        }
    }
}

TEST(TransposeShapes, shouldConvertFirstLinesOfHundredsOfThousandsOfFieldsInPasses) {
    // Ragged tables under a first line of 150,000 to 450,000 fields, tall enough that a gather
    // gives up, in a budget too small to stage every output line at once on any thread count.
    std::mt19937 random(241399);
    for (const std::size_t columns : {150000U, 300000U, 450000U}) {
        std::string text;
        for (int line = 0; line < 250000; ++line) {
            const std::size_t fields =
                line == 0 ? columns : (random() % 50000 == 0 ? random() % columns : random() % 4);
            for (std::size_t field = 0; field < fields; ++field) {
                text += std::to_string(random() % 100);
                text += field + 1 < fields ? ',' : '\n';
            }
            if (fields == 0) {
                text += '\n';
            }
        }
        const std::string expected = NaiveTranspose(text, ";");
        const TextLines lines = TextLines::FromText(text);
        for (const unsigned threads : kThreadCounts) {
            const TransposedText result = TransposeLines(
                lines, ";", {}, {.memoryBudget = std::size_t{24} << 20, .threads = threads});
            OftenBusySink sink(result.size());
            Pacer pacer;
            result.WriteTo(sink, pacer);
            ASSERT_EQ(sink.bytes, expected) << "columns: " << columns << ", threads: " << threads;
        }
    }
}

TEST(TransposeYield, shouldYieldByTimeNotPerField) {
    std::string text;
    for (int line = 0; line < 2000; ++line) {
        for (int field = 0; field < 200; ++field) {
            text += "v,";
        }
        text += "end\n";
    }
    const TextLines lines = TextLines::FromText(text);
    for (Strategy strategy : {Strategy::Gather, Strategy::Scatter}) {
        int yields = 0;
        // A zero interval yields at every clock check, so this counts the checks themselves.
        Pacer pacer({[&yields] { ++yields; }, std::chrono::milliseconds(0)});
        const TransposedText result = detail::Transpose<FastScan>(lines, ",", strategy, pacer);
        Pacer writing({[&yields] { ++yields; }, std::chrono::milliseconds(0)});
        class CountingSink : public ByteSink {
        public:
            void WriteAt(std::uint64_t, std::string_view bytes) override { total += bytes.size(); }
            std::size_t total = 0;
        } sink;
        result.WriteTo(sink, writing);
        EXPECT_EQ(sink.total, result.size());
        const std::size_t fields = std::size_t{2000} * 201;
        EXPECT_GT(yields, 0);
        EXPECT_LT(static_cast<std::size_t>(yields), fields / 100);
    }
}

// Keeps the bytes written and notes which threads wrote them.
class ThreadNotingSink : public ByteSink {
public:
    explicit ThreadNotingSink(std::size_t size) : bytes(size, '\0') {}
    void WriteAt(std::uint64_t offset, std::string_view piece) override {
        const std::lock_guard lock(mutex_);
        bytes.replace(offset, piece.size(), piece);
        writers.insert(std::this_thread::get_id());
    }
    std::string bytes;
    std::set<std::thread::id> writers;

private:
    std::mutex mutex_;
};

TEST(TransposeThreads, shouldShareWithThreadsStartedOnceAndWriteASmallTextFromTheCallingThread) {
    const std::string text = Repeated("a,bb,ccc,dddd,e\n", 3000);
    const std::string expected = NaiveTranspose(text, ";");
    const TextLines lines = TextLines::FromText(text);
    const auto writersOf = [&](const EngineLimits& limits) {
        const TransposedText result = TransposeLines(lines, ";", {}, limits);
        ThreadNotingSink sink(result.size());
        Pacer pacer;
        result.WriteTo(sink, pacer);
        EXPECT_EQ(sink.bytes, expected);
        return sink.writers;
    };
    const std::size_t startedBefore = HelperThreadsStarted();
    EXPECT_EQ(writersOf({}), std::set<std::thread::id>{std::this_thread::get_id()});
    EXPECT_EQ(HelperThreadsStarted(), startedBefore);

    writersOf({.threads = 5});
    const std::size_t started = HelperThreadsStarted();
    EXPECT_GE(started, startedBefore);
    for (int run = 0; run < 10; ++run) {
        writersOf({.threads = run % 2 == 0 ? 2U : 5U});
    }
    EXPECT_EQ(HelperThreadsStarted(), started);
}

}  // namespace
}  // namespace tabulon
