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

// Per output line, what one range of input lines puts into it: first the bytes it adds, then,
// once the whole input is measured, where in the output they go.
using LineShares = std::vector<std::uint64_t>;

// How scatter shares its staging memory among output lines.
struct ScatterStaging {
    std::size_t slice = 0;  // bytes collected per output line before they are written
    unsigned threads = 1;   // threads producing at once, each with a slice per output line
    std::size_t group = 0;  // output lines staged in one pass over the input
};

// The memory of one output line's two slices.
std::size_t ScatterStride(std::size_t slice) { return 2 * (slice + 2 * kWideCopy); }

// What staging one output line takes of one thread: its slices and the Staging over them.
std::size_t StagedLineMemory(std::size_t slice) { return ScatterStride(slice) + sizeof(Staging); }

// How `threads` threads stage `columns` output lines within `room`: in one pass, with the
// largest slices that fit and fewer threads if need be, or else in as few passes over groups of
// output lines as the smallest slices allow. None (group 0) when not even one line fits.
ScatterStaging StagingWithin(std::size_t room, std::size_t columns, unsigned threads) {
    const std::size_t preferred =
        std::clamp(kScatterStagingBytes / columns, kSmallestSlice, kLargestSlice);
    for (unsigned t = threads; t >= 1; --t) {
        const std::size_t perLine = room / t / columns;
        const std::size_t fits =
            perLine > StagedLineMemory(0) ? (perLine - StagedLineMemory(0)) / 2 : 0;
        if (std::min(preferred, fits) >= kSmallestSlice) {
            return {std::min(preferred, fits), t, columns};
        }
    }
    for (unsigned t = threads; t >= 1; --t) {
        const std::size_t group = room / t / StagedLineMemory(kSmallestSlice);
        if (group != 0) {
            // Passes of about equal size.
            const std::size_t passes = (columns + group - 1) / group;
            return {kSmallestSlice, t, (columns + passes - 1) / passes};
        }
    }
    return {};
}

// Reads each range of the input front to back and appends each field to its own output line,
// at the place in the output that was measured for that range and line beforehand. Where the
// output lines are too many to stage at once, each pass reads the input again for a group of
// them.
template <class Scan>
class ScatterPlan : public EmissionPlan {
public:
    ScatterPlan(const TextLines& lines, std::vector<Range> ranges, std::vector<LineShares> offsets,
                std::string_view delimiter, ScatterStaging staging, std::size_t secondLine)
        : lines_(lines),
          ranges_(std::move(ranges)),
          secondLine_(secondLine),
          delimiter_(delimiter),
          staging_(staging),
          offsets_(std::move(offsets)) {}

    void Emit(ByteSink& sink, Pacer& pacer) const override {
        const std::size_t columns = offsets_.front().size();
        const std::size_t passes = (columns + staging_.group - 1) / staging_.group;
        RunPieces(passes * ranges_.size(), staging_.threads, pacer,
                  [&](std::size_t piece, Pacer& piecePacer) {
                      const std::size_t first = piece / ranges_.size() * staging_.group;
                      EmitRange(piece % ranges_.size(),
                                {first, std::min(staging_.group, columns - first)}, sink,
                                piecePacer);
                  });
    }

private:
    void EmitRange(std::size_t range, ColumnWindow window, ByteSink& sink, Pacer& pacer) const {
        const std::uint64_t* const offsets = offsets_[range].data() + window.first;
        const std::size_t stride = ScatterStride(staging_.slice);
        ByteBuffer buffer(stride * window.count);
        std::vector<Staging> lines;
        lines.reserve(window.count);
        for (std::size_t column = 0; column < window.count; ++column) {
            char* const slices = buffer.data() + column * stride;
            lines.emplace_back(slices, slices + stride / 2, staging_.slice, offsets[column]);
        }
        // A plain pointer: stores through the staging could alias the vector's own members.
        Staging* const to = lines.data();
        Range rest = ranges_[range];
        // The text's first line opens every output line: its fields follow no delimiter.
        if (rest.begin == 0) {
            Scatter({0, secondLine_}, window, NoSeparator{}, to, sink, pacer);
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
        ForEachField<Scan, Pages::AlreadyIn>(
            lines_, range, window, pacer,
            [to, separator, sink = &sink](std::size_t column, const char* from, const char* end) {
                to[column].AppendField(separator, {from, Distance(from, end)}, *sink);
            });
    }

    const TextLines& lines_;
    std::vector<Range> ranges_;
    std::size_t secondLine_;  // where the text's second line starts
    Delimiter delimiter_;
    ScatterStaging staging_;
    std::vector<LineShares> offsets_;  // per range and output line
};

}  // namespace

template <class Scan>
Planned PlanScatter(const TextLines& lines, const std::vector<Range>& ranges,
                    std::string_view delimiter, std::size_t columns, std::size_t secondLine,
                    std::size_t budget, unsigned threads, Pacer& pacer) {
    // Each range's share of each output line is all it keeps; the rest is for staging.
    if (columns > budget / sizeof(std::uint64_t) / ranges.size()) {
        throw Failure("Out of memory");
    }
    const ScatterStaging staging =
        StagingWithin(budget - columns * sizeof(std::uint64_t) * ranges.size(), columns, threads);
    if (staging.group == 0) {
        throw Failure("Out of memory");
    }
    // Every field adds itself and the delimiter before it, but the first line's field opens
    // every output line with none: range 0, which holds that line, starts one delimiter short.
    std::vector<LineShares> shares(ranges.size());
    for (LineShares& share : shares) {
        share.assign(columns, &share == &shares[0] ? std::uint64_t{0} - delimiter.size() : 0);
    }
    RunPieces(ranges.size(), threads, pacer, [&](std::size_t range, Pacer& piecePacer) {
        std::uint64_t* const share = shares[range].data();
        const std::size_t each = delimiter.size();
        ForEachField<Scan>(lines, ranges[range], {0, columns}, piecePacer,
                           [=](std::size_t column, const char* start, const char* end) {
                               share[column] += Distance(start, end) + each;
                           });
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
    return {lineStart, std::make_unique<ScatterPlan<Scan>>(lines, ranges, std::move(shares),
                                                           delimiter, staging, secondLine)};
}

template Planned PlanScatter<PortableScan>(const TextLines&, const std::vector<Range>&,
                                           std::string_view, std::size_t, std::size_t, std::size_t,
                                           unsigned, Pacer&);
#if defined(__SSE2__)
template Planned PlanScatter<Sse2Scan>(const TextLines&, const std::vector<Range>&,
                                       std::string_view, std::size_t, std::size_t, std::size_t,
                                       unsigned, Pacer&);
#endif

}  // namespace tabulon::detail
