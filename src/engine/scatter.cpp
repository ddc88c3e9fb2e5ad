#include "engine/scatter.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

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

struct ColumnTally {
    std::uint64_t fields = 0;
    std::uint64_t bytes = 0;
};

std::uint64_t OutputLineSize(const ColumnTally& tally, std::size_t delimiterSize) {
    return tally.bytes + (tally.fields - 1) * delimiterSize + 2;
}

// How scatter shares its staging memory among output lines.
struct ScatterStaging {
    std::size_t slice = 0;  // bytes collected per output line before they are written
    unsigned threads = 1;   // threads producing at once, each with a slice per output line
};

// The memory of one output line's two slices.
std::size_t ScatterStride(std::size_t slice) { return 2 * (slice + 2 * kWideCopy); }

// The largest slices that let `threads` threads stage `columns` output lines within `budget`,
// with fewer threads if need be; none (slice 0) when even one thread cannot.
ScatterStaging StagingWithin(std::size_t budget, std::size_t columns, unsigned threads) {
    for (unsigned t = threads; t >= 1; --t) {
        const std::size_t room = budget / t / columns / 2;
        const std::size_t slice =
            std::min(std::clamp(kScatterStagingBytes / columns, kSmallestSlice, kLargestSlice),
                     room > 2 * kWideCopy ? room - 2 * kWideCopy : 0);
        if (slice >= kSmallestSlice) {
            return {slice, t};
        }
    }
    return {};
}

// Reads each range of the input front to back and appends each field to its own output line,
// at the place in the output that was measured for that range and line beforehand.
template <class Scan>
class ScatterPlan : public EmissionPlan {
public:
    ScatterPlan(const TextLines& lines, std::vector<Range> ranges,
                std::vector<std::vector<ColumnTally>> tallies, std::string_view delimiter,
                ScatterStaging staging, std::size_t secondLine)
        : lines_(lines),
          ranges_(std::move(ranges)),
          secondLine_(secondLine),
          delimiter_(delimiter),
          staging_(staging),
          offsets_(ranges_.size(), std::vector<std::uint64_t>(tallies[0].size())) {
        // Range 0 holds the first line, whose field opens every output line; in later ranges
        // every field follows a delimiter.
        const std::size_t columns = tallies[0].size();
        std::uint64_t lineStart = 0;
        for (std::size_t column = 0; column < columns; ++column) {
            ColumnTally whole;
            std::uint64_t at = lineStart;
            for (std::size_t range = 0; range < ranges_.size(); ++range) {
                const ColumnTally& part = tallies[range][column];
                offsets_[range][column] = at;
                at += part.bytes + (range == 0 ? part.fields - 1 : part.fields) * delimiter.size();
                whole.fields += part.fields;
                whole.bytes += part.bytes;
            }
            lineStart += OutputLineSize(whole, delimiter.size());
        }
    }

    void Emit(ByteSink& sink, Pacer& pacer) const override {
        RunPieces(
            ranges_.size(), staging_.threads, pacer,
            [&](std::size_t range, Pacer& piecePacer) { EmitRange(range, sink, piecePacer); });
    }

private:
    void EmitRange(std::size_t range, ByteSink& sink, Pacer& pacer) const {
        const std::vector<std::uint64_t>& offsets = offsets_[range];
        const std::size_t columns = offsets.size();
        const std::size_t stride = ScatterStride(staging_.slice);
        ByteBuffer buffer(stride * columns);
        std::vector<Staging> lines;
        lines.reserve(columns);
        for (std::size_t column = 0; column < columns; ++column) {
            char* const slices = buffer.data() + column * stride;
            lines.emplace_back(slices, slices + stride / 2, staging_.slice, offsets[column]);
        }
        // A plain pointer: stores through the staging could alias the vector's own members.
        Staging* const to = lines.data();
        Range rest = ranges_[range];
        // The text's first line opens every output line: its fields follow no delimiter.
        if (rest.begin == 0) {
            Scatter({0, secondLine_}, NoSeparator{}, to, sink, pacer);
            rest.begin = secondLine_;
        }
        delimiter_.Dispatch(
            [&](const auto delimiter) { Scatter(rest, delimiter, to, sink, pacer); });
        const bool lastRange = range + 1 == ranges_.size();
        for (Staging& line : lines) {
            if (lastRange) {
                line.AppendLineEnd(sink);
            }
            line.Flush(sink);
        }
    }

    // Appends each field of `range` after `separator` to the staging of its output line. The
    // tally brought the range's pages in.
    template <class Separator>
    void Scatter(Range range, const Separator separator, Staging* const to, ByteSink& sink,
                 Pacer& pacer) const {
        ForEachField<Scan, Pages::AlreadyIn>(
            lines_, range, offsets_.front().size(), pacer,
            [to, separator, sink = &sink](std::size_t column, const char* from, const char* end) {
                to[column].AppendField(separator, {from, Distance(from, end)}, *sink);
            });
    }

    const TextLines& lines_;
    std::vector<Range> ranges_;
    std::size_t secondLine_;  // where the text's second line starts
    Delimiter delimiter_;
    ScatterStaging staging_;
    std::vector<std::vector<std::uint64_t>> offsets_;  // per range and output line
};

}  // namespace

template <class Scan>
Planned PlanScatter(const TextLines& lines, const std::vector<Range>& ranges,
                    std::string_view delimiter, std::size_t columns, std::size_t secondLine,
                    const EngineLimits& limits, unsigned threads, Pacer& pacer) {
    // Tallies and offsets per range and output line, then staging slices per output line.
    constexpr std::size_t kPerColumn = sizeof(ColumnTally) + sizeof(std::uint64_t);
    if (columns >= limits.memoryBudget / kPerColumn / ranges.size()) {
        throw Failure("Out of memory");
    }
    const ScatterStaging staging =
        StagingWithin(limits.memoryBudget - columns * kPerColumn * ranges.size(), columns, threads);
    if (staging.slice == 0) {
        throw Failure("Out of memory");
    }
    std::vector<std::vector<ColumnTally>> tallies(ranges.size(), std::vector<ColumnTally>(columns));
    RunPieces(ranges.size(), threads, pacer, [&](std::size_t range, Pacer& piecePacer) {
        ColumnTally* const tally = tallies[range].data();
        ForEachField<Scan>(lines, ranges[range], columns, piecePacer,
                           [=](std::size_t column, const char* start, const char* end) {
                               ++tally[column].fields;
                               tally[column].bytes += Distance(start, end);
                           });
    });
    std::uint64_t size = 0;
    for (std::size_t column = 0; column < columns; ++column) {
        ColumnTally whole;
        for (const std::vector<ColumnTally>& part : tallies) {
            whole.fields += part[column].fields;
            whole.bytes += part[column].bytes;
        }
        size += OutputLineSize(whole, delimiter.size());
    }
    return {size, std::make_unique<ScatterPlan<Scan>>(lines, ranges, std::move(tallies), delimiter,
                                                      staging, secondLine)};
}

template Planned PlanScatter<PortableScan>(const TextLines&, const std::vector<Range>&,
                                           std::string_view, std::size_t, std::size_t,
                                           const EngineLimits&, unsigned, Pacer&);
#if defined(__SSE2__)
template Planned PlanScatter<Sse2Scan>(const TextLines&, const std::vector<Range>&,
                                       std::string_view, std::size_t, std::size_t,
                                       const EngineLimits&, unsigned, Pacer&);
#endif

}  // namespace tabulon::detail
