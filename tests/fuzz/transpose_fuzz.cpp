// Feeds arbitrary bytes and delimiters through every strategy and scanner, with one thread or
// several and with a memory budget small enough to change the plan, and compares each result
// with the naive reference. Input: two bytes of options, the delimiter, then the text:
//   options bits 0-1: threads (1, 2, 3, 5); bits 2-4: delimiter length; bit 5: small budgets,
//   down to one that scatters a few output lines per pass; bits 6-7: the input separator
//   (comma, semicolon, tab, pipe)
//   mode bit 0: standard CSV, checked against its own naive reference (a quoted field left open
//   must fail the same way everywhere); bit 1: many ranges, cut wherever a line starts
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/byte_scan.h"
#include "engine/text_lines.h"
#include "engine/transpose.h"
#include "engine/transpose_detail.h"
#include "platform/failure.h"
#include "support/naive_csv.h"
#include "support/naive_transpose.h"
#include "support/often_busy_sink.h"

namespace {

using tabulon::EngineLimits;
using tabulon::InputSeparator;
using tabulon::Pacer;
using tabulon::ReadingOptions;
using tabulon::TextLines;
using tabulon::detail::Strategy;

constexpr unsigned kThreadCounts[] = {1, 2, 3, 5};
constexpr InputSeparator kSeparators[] = {InputSeparator::Comma, InputSeparator::Semicolon,
                                          InputSeparator::Tab, InputSeparator::Pipe};

void Expect(const std::string& result, const std::string& expected, const char* variant) {
    if (result != expected) {
        std::fprintf(stderr, "%s differs from the naive reference\n", variant);
        std::abort();
    }
}

std::string FailureText(const std::string& description) { return "failure: " + description; }

// The bytes a transposition writes through `sink`, made by `transpose`, or its failure's text.
template <class Sink, class Transposition>
std::string Outcome(Transposition&& transpose) {
    try {
        Pacer pacer;
        const tabulon::TransposedText result = transpose(pacer);
        Sink sink(result.size());
        result.WriteTo(sink, pacer);
        return sink.bytes;
    } catch (const tabulon::Failure& failure) {
        return FailureText(failure.what());
    }
}

// Keeps every byte, each written once.
struct StringSink : tabulon::ByteSink {
    explicit StringSink(std::size_t size) : bytes(size, '\0') {}
    void WriteAt(std::uint64_t offset, std::string_view piece) override {
        bytes.replace(offset, piece.size(), piece);
    }
    std::string bytes;
};

template <class Scan>
void CheckStrategies(const TextLines& lines, const ReadingOptions& reading,
                     const std::string& delimiter, const EngineLimits& limits,
                     const std::string& expected, const char* scan) {
    for (const Strategy strategy : {Strategy::Automatic, Strategy::Gather, Strategy::Scatter}) {
        Expect(Outcome<StringSink>([&](Pacer& pacer) {
                   return tabulon::detail::Transpose<Scan>(lines, delimiter, strategy, pacer,
                                                           limits, reading);
               }),
               expected, scan);
    }
}

// Writes through a sink that keeps slices waiting, so writing past a slice would spoil a kept
// one. A shape that cannot be planned in the budget may only fail for want of memory.
void ExpectWithinBudget(const TextLines& lines, const ReadingOptions& reading,
                        const std::string& delimiter, Strategy strategy, const EngineLimits& limits,
                        const std::string& expected, const char* variant) {
    const std::string outcome = Outcome<tabulon::test::OftenBusySink>([&](Pacer& pacer) {
        return tabulon::detail::Transpose<tabulon::FastScan>(lines, delimiter, strategy, pacer,
                                                             limits, reading);
    });
    if (outcome != FailureText("Out of memory")) {
        Expect(outcome, expected, variant);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const unsigned options = data[0];
    const unsigned mode = size > 1 ? data[1] : 0;
    const std::size_t head = std::min<std::size_t>(size, 2);
    const std::size_t delimiterSize = std::min<std::size_t>((options >> 2) & 7, size - head);
    const std::string delimiter(reinterpret_cast<const char*>(data) + head, delimiterSize);
    const std::string text(reinterpret_cast<const char*>(data) + head + delimiterSize,
                           size - head - delimiterSize);
    const ReadingOptions reading{.separator = kSeparators[(options >> 6) & 3],
                                 .standardCsv = (mode & 1) != 0};
    const char separator = SeparatorByte(reading.separator);
    std::string expected;
    if (reading.standardCsv) {
        const tabulon::test::NaiveCsvResult naive =
            tabulon::test::NaiveCsvTranspose(text, delimiter, separator);
        expected = naive.unclosedLine == 0
                       ? naive.output
                       : FailureText("Quoted field from line " +
                                     std::to_string(naive.unclosedLine) + " not closed");
    } else {
        expected = tabulon::test::NaiveTranspose(text, delimiter, separator);
    }
    const TextLines lines = TextLines::FromText(text);
    const EngineLimits limits{.threads = kThreadCounts[options & 3],
                              .physicalMemory = (mode & 2) != 0 ? text.size() / 8 + 1 : 0};
    CheckStrategies<tabulon::PortableScan>(lines, reading, delimiter, limits, expected,
                                           "portable scan");
    CheckStrategies<tabulon::FastScan>(lines, reading, delimiter, limits, expected, "fast scan");
    if ((options & 32) != 0) {
        // Gather may keep no line at all and scatter stages with fewer threads.
        Expect(Outcome<StringSink>([&](Pacer&) {
                   return tabulon::TransposeLines(
                       lines, reading, delimiter, {},
                       {.memoryBudget = 1 << 20, .threads = limits.threads});
               }),
               expected, "small budget");
        // Slices of a few kilobytes, which one output line may overrun many times.
        ExpectWithinBudget(lines, reading, delimiter, Strategy::Automatic,
                           {.memoryBudget = 64 << 10, .threads = limits.threads}, expected,
                           "smallest budget");
        // Room to stage a few output lines at a time: a pass over the input for each few.
        ExpectWithinBudget(
            lines, reading, delimiter, Strategy::Scatter,
            {.memoryBudget = (6 << 10) + limits.threads * (1 << 10), .threads = limits.threads},
            expected, "scatter in passes");
    }
    return 0;
}
