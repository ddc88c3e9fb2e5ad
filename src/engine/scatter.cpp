#include "engine/scatter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "engine/csv_fields.h"
#include "engine/staging.h"
#include "platform/byte_buffer.h"
#include "platform/failure.h"
#include "platform/work_crew.h"

namespace tabulon::detail {
namespace {

// Scatter splits about this much staging among its output lines, within these bounds. Every
// slice goes out in a write of its own, so with hundreds of output lines a smaller share costs
// more in writes than it saves in cache (measured with 10 to 200 output lines: 8 MiB took
// 0.71-0.94 of the time of 1 MiB, and 4 or 16 MiB no less than 8).
constexpr std::size_t kScatterStagingBytes = std::size_t{8} << 20;
constexpr std::size_t kSmallestSlice = 512;
constexpr std::size_t kLargestSlice = std::size_t{256} << 10;
// What a thread of a standard CSV scatter keeps for rewriting fields, within the budget: room for
// fields of about a hundred bytes; a longer one takes twice its size more.
constexpr std::size_t kRewritingRoom = 256;
// The most output lines whose sizes a thread of a plain scatter's planning tallies on its stack.
constexpr std::size_t kTalliesOnStack = 512;

// Per output line, what one range of input lines puts into it: first the bytes it adds, then,
// once the whole input is measured, where in the output they go.
using LineShares = std::vector<std::uint64_t>;

// How scatter shares its staging memory among output lines.
struct ScatterStaging {
    std::size_t slice = 0;  // bytes collected per output line before they are written, at most
    unsigned threads = 1;   // threads producing at once, each staging the output lines of a pass
    std::size_t room = 0;   // the staging memory of each thread in a pass
};

// What staging one output line takes of one thread: two slices of `capacity` bytes with their
// slack, and the Staging over them.
std::size_t StagedLineMemory(std::size_t capacity) {
    return 2 * (capacity + 2 * kWideCopy) + sizeof(Staging);
}

// The slice for `bytes` bytes of one output line: no larger than they need, as most output lines
// of a ragged table get a few bytes from each range, nor than `slice`.
std::size_t SliceFor(std::uint64_t bytes, std::size_t slice) {
    return static_cast<std::size_t>(std::clamp<std::uint64_t>(
        (bytes + kWideCopy - 1) / kWideCopy * kWideCopy, kWideCopy, slice));
}

// Reads each range of the input front to back and appends each field to its own output line,
// at the place in the output that was measured for that range and line beforehand. Where the
// output lines are too many to stage at once, each pass reads the input again for a group of
// them.
template <class Scan>
class ScatterPlan : public EmissionPlan {
public:
    // `offsets` holds where each range's part of each output line starts in the output, of
    // `size` bytes; all staging takes at most `room`.
    // `prefix` opens the output.
    ScatterPlan(const TextLines& lines, std::vector<Range> ranges, std::vector<LineShares> offsets,
                std::uint64_t size, std::string_view delimiter, std::size_t room, unsigned threads,
                std::size_t secondLine, std::string_view prefix = {})
        : lines_(lines),
          ranges_(std::move(ranges)),
          secondLine_(secondLine),
          delimiter_(delimiter),
          prefix_(prefix),
          offsets_(std::move(offsets)),
          size_(size),
          staging_(StagingWithin(room, threads)) {}

    void Emit(ByteSink& sink, Pacer& pacer) const override {
        const std::size_t columns = offsets_.front().size();
        if (!prefix_.empty()) {
            sink.WriteAt(0, prefix_);
        }
        // Each pass takes the ranges in the other order from the pass before (planning's
        // included), starting with those whose pages the page cache is likeliest to hold still.
        bool backwards = true;
        for (std::size_t first = 0; first < columns; backwards = !backwards) {
            const std::size_t end = PassEnd(first, staging_.slice, staging_.room);
            RunPieces(ranges_.size(), staging_.threads, pacer,
                      [&](std::size_t piece, Pacer& piecePacer) {
                          const std::size_t range = backwards ? ranges_.size() - 1 - piece : piece;
                          EmitRange(range, {first, end - first}, sink, piecePacer);
                      });
            first = end;
        }
    }

private:
    // As many threads as stage every output line in one pass, with the largest slices that let
    // them (halving from the preferred size); else the smallest slices on as many threads as
    // stage the largest output line, in passes.
    ScatterStaging StagingWithin(std::size_t room, unsigned threads) const {
        const std::size_t columns = offsets_.front().size();
        for (unsigned t = threads; t >= 1; --t) {
            for (std::size_t slice =
                     std::clamp(kScatterStagingBytes / std::max<std::size_t>(columns, 1),
                                kSmallestSlice, kLargestSlice);
                 slice >= kSmallestSlice; slice /= 2) {
                if (PassEnd(0, slice, room / t) == columns) {
                    return {slice, t, room / t};
                }
            }
        }
        unsigned t = threads;
        while (t > 1 && room / t < StagedLineMemory(kSmallestSlice)) {
            --t;
        }
        return {kSmallestSlice, t, room / t};
    }

    // Bytes that `range` puts into output line `column`.
    std::uint64_t BytesOf(std::size_t range, std::size_t column) const {
        const std::uint64_t end = range + 1 < ranges_.size()        ? offsets_[range + 1][column]
                                  : column + 1 < offsets_[0].size() ? offsets_[0][column + 1]
                                                                    : size_;
        return end - offsets_[range][column];
    }

    // The end of a pass from output line `first` on: as many output lines as one thread stages
    // within `room` with slices up to `slice`, whichever range it takes. A pass's room holds any
    // one output line in the smallest slices, so every pass has one.
    std::size_t PassEnd(std::size_t first, std::size_t slice, std::size_t room) const {
        const std::size_t columns = offsets_.front().size();
        std::size_t used = 0;
        for (std::size_t column = first; column < columns; ++column) {
            std::uint64_t most = 0;
            for (std::size_t range = 0; range < ranges_.size(); ++range) {
                most = std::max(most, BytesOf(range, column));
            }
            used += StagedLineMemory(SliceFor(most, slice));
            if (used > room) {
                return column;
            }
        }
        return columns;
    }

    void EmitRange(std::size_t range, ColumnWindow window, ByteSink& sink, Pacer& pacer) const {
        const std::uint64_t* const offsets = offsets_[range].data() + window.first;
        std::size_t bytes = 0;
        for (std::size_t column = 0; column < window.count; ++column) {
            bytes +=
                StagedLineMemory(SliceFor(BytesOf(range, window.first + column), staging_.slice)) -
                sizeof(Staging);
        }
        ByteBuffer buffer(bytes);
        std::vector<Staging> lines;
        lines.reserve(window.count);
        char* slices = buffer.data();
        for (std::size_t column = 0; column < window.count; ++column) {
            const std::size_t capacity =
                SliceFor(BytesOf(range, window.first + column), staging_.slice);
            lines.emplace_back(slices, slices + capacity + 2 * kWideCopy, capacity,
                               offsets[column]);
            slices += 2 * (capacity + 2 * kWideCopy);
        }
        // A plain pointer: stores through the staging could alias the vector's own members.
        Staging* const to = lines.data();
        Range rest = ranges_[range];
        // The text's first line opens every output line: its fields follow no delimiter.
        if (range == 0) {
            Scatter({rest.begin, secondLine_}, window, NoSeparator{}, to, sink, pacer);
            rest.begin = secondLine_;
        }
        delimiter_.Dispatch(
            [&](const auto delimiter) { Scatter(rest, window, delimiter, to, sink, pacer); });
        const bool lastRange = range + 1 == ranges_.size();
        for (Staging& line : lines) {
            if (lastRange) {
                line.AppendLineEnd(sink);
            }
            line.Flush(sink);
        }
    }

    // Appends each field of `range` in `window` after `separator` to the staging of its output
    // line. Planning brought the range's pages in.
    template <class Separator>
    void Scatter(Range range, ColumnWindow window, const Separator separator, Staging* const to,
                 ByteSink& sink, Pacer& pacer) const {
        if constexpr (Scan::kQuoted) {
            ScatterRecords(range, window, separator, to, sink, pacer);
        } else {
            ForEachField<Scan, Pages::AlreadyIn>(
                lines_, range, window, pacer,
                [to, separator, sink = &sink](std::size_t column, const char* from,
                                              const char* end) {
                    to[column].AppendField(separator, {from, Distance(from, end)}, *sink);
                });
        }
    }

    // The same for standard CSV: each field written as its value needs, and an empty field for
    // each output line a record has no field for.
    template <class Separator>
    void ScatterRecords(Range range, ColumnWindow window, const Separator separator,
                        Staging* const to, ByteSink& sink, Pacer& pacer) const {
        const char* data = lines_.Bytes().data();
        std::string rewritten;
        // What the callbacks use is held by value, so the walk keeps it in registers.
        auto onField = [ this, window, separator, to, sink = &sink, rewritten = &rewritten ](
            std::size_t column, CsvFieldBytes field) __attribute__((always_inline)) {
            if (column - window.first < window.count) {
                to[column - window.first].AppendField(separator, OutputOf(field, *rewritten),
                                                      *sink);
            }
        };
        auto onRecordEnd = [ window, separator, to, sink = &sink ](
            std::size_t fields, const char*, const char*) __attribute__((always_inline)) {
            // Without a separator (the text's first record) an empty field adds nothing.
            for (std::size_t column = std::max(fields, window.first);
                 column < window.first + window.count; ++column) {
                to[column - window.first].AppendField(separator, {kEmptyField.data(), 0}, *sink);
            }
        };
        CsvWalk walk(lines_.Bytes(), range.begin, Scan::kSeparator,
                     DelimiterByte(delimiter_.Text()));
        InPieces<Pages::AlreadyIn>(
            lines_, range.begin, range.end, pacer, [&](std::size_t from, std::size_t end) {
                walk.Walk<Scan>(data + from, data + end, onField, onRecordEnd);
                return true;
            });
        walk.Finish(data + range.end, onField, onRecordEnd);
    }

    // The bytes `field` is written as: its own, unless it needs rewriting, into `rewritten`,
    // with slack behind for a short copy.
    std::string_view OutputOf(CsvFieldBytes field, std::string& rewritten) const {
        if (!field.dirty) [[likely]] {
            return {field.start, Distance(field.start, field.end)};
        }
        const std::string_view raw(field.start, Distance(field.start, field.end));
        if (WrittenAsItIs<Scan>(raw, DelimiterByte(delimiter_.Text()))) {
            return raw;
        }
        if (rewritten.size() < 2 * raw.size() + 2 + kWideCopy) {
            rewritten.resize(2 * raw.size() + 2 + kWideCopy);
        }
        const char* end = PutCsvOutput(rewritten.data(), raw, delimiter_.Text());
        return {rewritten.data(), Distance(rewritten.data(), end)};
    }

    const TextLines& lines_;
    std::vector<Range> ranges_;
    std::size_t secondLine_;  // where the text's second line starts
    Delimiter delimiter_;
    std::string prefix_;
    std::vector<LineShares> offsets_;  // per range and output line
    std::uint64_t size_;
    ScatterStaging staging_;
};

}  // namespace

template <class Scan>
Planned PlanScatter(const TextLines& lines, const std::vector<Range>& ranges,
                    std::string_view delimiter, std::size_t columns, std::size_t secondLine,
                    std::size_t budget, unsigned threads, Pacer& pacer) {
    // Each range's share of each output line is all it keeps; the rest is for staging, which
    // needs room for one output line at least.
    const std::size_t shareBytes = sizeof(std::uint64_t) * ranges.size();
    if (columns > budget / shareBytes ||
        budget - columns * shareBytes < StagedLineMemory(kSmallestSlice)) {
        throw Failure("Out of memory");
    }
    // Every field adds itself and the delimiter before it, but the first line's field opens
    // every output line with none: range 0, which holds that line, starts one delimiter short.
    std::vector<LineShares> shares(ranges.size());
    for (LineShares& share : shares) {
        share.assign(columns, &share == &shares[0] ? std::uint64_t{0} - delimiter.size() : 0);
    }
    std::vector<ReadingFacts> facts(ranges.size());
    RunPieces(ranges.size(), threads, pacer, [&](std::size_t range, Pacer& piecePacer) {
        // Two ranges' tallies on one cache line would pass it between the cores at every field:
        // a few columns' tallies are kept on this thread's stack and handed over at the end;
        // longer ones, whose ends alone could share a line, are kept in place.
        std::array<std::uint64_t, kTalliesOnStack> onStack;
        const bool few = columns <= kTalliesOnStack;
        if (few) {
            std::copy_n(shares[range].begin(), columns, onStack.begin());
        }
        std::uint64_t* const share = few ? onStack.data() : shares[range].data();
        const std::size_t each = delimiter.size();
        ReadingFacts rangeFacts;
        ReadingFacts* const noted = &rangeFacts;
        ForEachField<Scan>(
            lines, ranges[range], {0, columns}, piecePacer,
            [=](std::size_t column, const char* start, const char* end) {
                share[column] += Distance(start, end) + each;
                if (*start == '"') [[unlikely]] {
                    noted->quotedSeparators =
                        noted->quotedSeparators || CutInsideQuotes({start, Distance(start, end)});
                }
            },
            [=](std::size_t fields) {
                noted->unequalFieldCounts = noted->unequalFieldCounts || fields != columns;
            });
        if (few) {
            std::copy_n(onStack.begin(), columns, shares[range].begin());
        }
        facts[range] = rangeFacts;
    });
    // The shares become offsets: each range's part of an output line follows the one before.
    std::uint64_t lineStart = 0;
    for (std::size_t column = 0; column < columns; ++column) {
        for (LineShares& share : shares) {
            const std::uint64_t bytes = share[column];
            share[column] = lineStart;
            lineStart += bytes;
        }
        lineStart += 2;  // CR LF
    }
    ReadingFacts noted;
    for (const ReadingFacts& rangeFacts : facts) {
        noted.Add(rangeFacts);
    }
    return {
        lineStart,
        std::make_unique<ScatterPlan<Scan>>(lines, ranges, std::move(shares), lineStart, delimiter,
                                            budget - columns * shareBytes, threads, secondLine),
        noted};
}

// What planning a standard CSV scatter learns of one range.
struct CsvRangePlan {
    LineShares shares;        // output bytes per output line, delimiters not counted
    std::size_t columns = 0;  // the most fields of its records
    bool tooWide = false;     // a record has more fields than the budget keeps shares for
    std::uint64_t records = 0;
    const char* firstRecordEnd = nullptr;
    bool betweenRecords = false;  // the range ends where a record starts
    bool closed = true;           // no quoted field open at the end of the text
    const char* fieldOpened = nullptr;
};

template <class Scan>
Planned PlanCsvScatter(const TextLines& lines, const std::vector<Range>& ranges,
                       std::string_view prefix, std::string_view delimiter, std::size_t budget,
                       unsigned threads, Pacer& pacer) {
    const char* data = lines.Bytes().data();
    const std::size_t shareBytes = sizeof(std::uint64_t) * ranges.size();
    const std::size_t mostColumns = budget / shareBytes;
    const char delimiterByte = DelimiterByte(delimiter);
    std::vector<CsvRangePlan> planned(ranges.size());
    RunPieces(ranges.size(), threads, pacer, [&](std::size_t range, Pacer& piecePacer) {
        CsvRangePlan& plan = planned[range];
        // Plain locals, which the stores into the shares cannot change.
        std::uint64_t* shares = nullptr;
        std::size_t room = 0;
        std::size_t columns = 0;
        auto onField = [&](std::size_t column, CsvFieldBytes field) __attribute__((always_inline)) {
            if (column >= room) [[unlikely]] {
                // A range that turns out to start within a quoted field may read any count of
                // fields: whether too many is a failure is known once the ranges are checked.
                if (column >= mostColumns) {
                    plan.tooWide = true;
                    return;
                }
                plan.shares.resize(std::max(column + 1, room * 2), 0);
                shares = plan.shares.data();
                room = plan.shares.size();
            }
            columns = std::max(columns, column + 1);
            const std::string_view raw(field.start, Distance(field.start, field.end));
            shares[column] += field.dirty && !WrittenAsItIs<Scan>(raw, delimiterByte)
                                  ? CsvOutputSize(raw, delimiter)
                                  : raw.size();
        };
        auto onRecordEnd = [&](std::size_t, const char*, const char* next) {
            if (plan.records++ == 0) {
                plan.firstRecordEnd = next;
            }
        };
        CsvWalk walk(lines.Bytes(), ranges[range].begin, Scan::kSeparator, delimiterByte);
        InPieces(lines, ranges[range].begin, ranges[range].end, piecePacer,
                 [&](std::size_t from, std::size_t to) {
                     walk.Walk<Scan>(data + from, data + to, onField, onRecordEnd);
                     return true;
                 });
        plan.betweenRecords = walk.BetweenRecords();
        // The ranges after one that ends with the text are empty.
        if (ranges[range].end == lines.Bytes().size()) {
            plan.closed = walk.Finish(data + ranges[range].end, onField, onRecordEnd);
            plan.fieldOpened = walk.FieldOpened();
        }
        plan.columns = columns;
    });
    for (std::size_t range = 0; range < ranges.size(); ++range) {
        if (ranges[range].end < lines.Bytes().size() && !planned[range].betweenRecords) {
            return {};
        }
    }
    for (const CsvRangePlan& plan : planned) {
        if (plan.tooWide) {
            throw Failure("Out of memory");
        }
        if (!plan.closed) {
            throw Failure(
                UnclosedQuoteDescription(lines.Bytes(), Distance(data, plan.fieldOpened)));
        }
    }
    std::size_t columns = 0;
    for (const CsvRangePlan& plan : planned) {
        columns = std::max(columns, plan.columns);
    }
    // Each thread keeps some room for rewriting fields beside its staging.
    const std::size_t rewriting = threads * kRewritingRoom;
    if (columns > 0 &&
        budget - columns * shareBytes < StagedLineMemory(kSmallestSlice) + rewriting) {
        throw Failure("Out of memory");
    }
    // Every record puts a delimiter before its field in every output line but the first record,
    // which opens them.
    std::vector<LineShares> shares(ranges.size());
    std::uint64_t lineStart = prefix.size();
    for (CsvRangePlan& plan : planned) {
        plan.shares.resize(columns, 0);
        plan.shares.shrink_to_fit();
    }
    for (std::size_t column = 0; column < columns; ++column) {
        for (std::size_t range = 0; range < ranges.size(); ++range) {
            const std::uint64_t delimiters = planned[range].records - (range == 0 ? 1 : 0);
            const std::uint64_t bytes =
                planned[range].shares[column] + delimiters * delimiter.size();
            planned[range].shares[column] = lineStart;
            lineStart += bytes;
        }
        lineStart += 2;  // CR LF
    }
    for (std::size_t range = 0; range < ranges.size(); ++range) {
        shares[range] = std::move(planned[range].shares);
    }
    const std::size_t secondLine = planned[0].firstRecordEnd != nullptr
                                       ? Distance(data, planned[0].firstRecordEnd)
                                       : ranges[0].end;
    return {lineStart,
            std::make_unique<ScatterPlan<Scan>>(
                lines, ranges, std::move(shares), lineStart, delimiter,
                budget - columns * shareBytes - rewriting, threads, secondLine, prefix),
            {}};
}

#define TABULON_PLAN_SCATTER(...)                                                          \
    template Planned PlanScatter<__VA_ARGS__>(const TextLines&, const std::vector<Range>&, \
                                              std::string_view, std::size_t, std::size_t,  \
                                              std::size_t, unsigned, Pacer&);
TABULON_EVERY_CUT_SCAN(TABULON_PLAN_SCATTER)
#define TABULON_PLAN_CSV_SCATTER(...)                                                             \
    template Planned PlanCsvScatter<__VA_ARGS__>(const TextLines&, const std::vector<Range>&,     \
                                                 std::string_view, std::string_view, std::size_t, \
                                                 unsigned, Pacer&);
TABULON_EVERY_QUOTED_SCAN(TABULON_PLAN_CSV_SCATTER)

}  // namespace tabulon::detail
