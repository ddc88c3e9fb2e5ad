#include "engine/transpose.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/byte_scan.h"
#include "engine/gather.h"
#include "engine/input_walk.h"
#include "engine/scatter.h"
#include "engine/transpose_detail.h"
#include "platform/failure.h"

namespace tabulon {
namespace detail {
namespace {

// Gather keeps a cursor per line; past this many lines per output line, reading the input once
// and scattering into the output lines is as fast or faster, and needs less memory. Measured
// writing the result to a file, on one and two threads, from 10 to 2,500 columns and 20,000 to
// 200,000 lines: gather was ahead up to 512 lines per column (up to 3.8 times as fast, as
// scatter's staging, shared among many output lines, goes out in small writes), scatter from
// 1,000 on (by up to 1.5 times), and between them it depends on the line count.
constexpr std::size_t kGatherLinesPerColumn = 640;

// What a transposition allocates beside what its plan shares out of the budget: the ranges, the
// threads that work on them, the plan itself and its copy of the delimiter. Counted through the
// allocator, with room to spare.
std::size_t FixedMemory(std::size_t pieces, std::size_t delimiterSize) {
    return (std::size_t{4} << 10) + pieces * 512 + delimiterSize;
}

// How many lines the text has, judged by the lines at its start.
template <class Scan>
std::size_t EstimatedLines(const TextLines& lines, Pacer& pacer) {
    const std::string_view text = lines.Bytes();
    const std::size_t sample = std::min(text.size(), kInputPiece);
    lines.Prefetch(0, sample);
    const std::size_t lineFeeds = Scan::Count(text.data(), sample, '\n');
    pacer.Tick(sample);
    return text.size() / sample * lineFeeds;
}

class StringSink : public ByteSink {
public:
    explicit StringSink(std::string& text) : text_(text) {}
    void WriteAt(std::uint64_t offset, std::string_view bytes) override {
        std::memcpy(text_.data() + offset, bytes.data(), bytes.size());
    }

private:
    std::string& text_;
};

// Transposes with fields cut where Scan::kSeparator stands.
template <class Scan>
TransposedText TransposeCut(const TextLines& lines, std::string_view delimiter, Strategy strategy,
                            Pacer& pacer, const EngineLimits& limits) {
    const auto [firstLineFeed, commas] = MeasureFirstLine<Scan>(lines, pacer);
    const std::string_view text = lines.Bytes();
    const std::size_t firstLineEnd =
        firstLineFeed < text.size()
            ? Distance(text.data(), DropCarriageReturn(text.data(), text.data() + firstLineFeed))
            : firstLineFeed;
    if (firstLineEnd == 0) {
        return {};
    }
    const std::size_t columns = commas + 1;
    const WorkShare share = ShareFor(lines, columns, limits);
    const std::size_t fixed = FixedMemory(share.pieces, delimiter.size());
    if (limits.memoryBudget <= fixed) {
        throw Failure("Out of memory");
    }
    const std::size_t budget = limits.memoryBudget - fixed;
    const std::vector<Range> ranges = SplitAtLines(lines, share.pieces, pacer);
    Planned planned;
    // A text that looks too tall for a gather from its start is scattered at once.
    if (strategy == Strategy::Gather ||
        (strategy == Strategy::Automatic &&
         EstimatedLines<Scan>(lines, pacer) <= columns * kGatherLinesPerColumn)) {
        GatherMemory memory = GatherMemoryWithin(budget, std::min(ranges.size(), columns),
                                                 ranges.size(), share.threads);
        if (strategy == Strategy::Automatic) {
            // One that turns out far taller than its start showed turns to scatter once its line
            // count shows it; what was planned by then is small next to the rest.
            memory.lineLimit =
                std::min(memory.lineLimit, 2 * columns * kGatherLinesPerColumn / ranges.size() + 1);
        }
        planned = PlanGather<Scan>(lines, ranges, delimiter, columns, memory, share.threads, pacer);
        if (!planned.plan && strategy == Strategy::Gather) {
            throw Failure("Out of memory");
        }
    }
    if (!planned.plan) {
        planned = PlanScatter<Scan>(lines, ranges, delimiter, columns,
                                    std::min(firstLineFeed + 1, text.size()), budget, share.threads,
                                    pacer);
    }
    return {planned.size, std::move(planned.plan), &lines, planned.facts};
}

}  // namespace

template <class Scan>
TransposedText Transpose(const TextLines& lines, std::string_view delimiter, Strategy strategy,
                         Pacer& pacer, const EngineLimits& limits, const ReadingOptions& reading) {
    switch (reading.separator) {
        case InputSeparator::Semicolon:
            return TransposeCut<CutAt<Scan, ';'>>(lines, delimiter, strategy, pacer, limits);
        case InputSeparator::Tab:
            return TransposeCut<CutAt<Scan, '\t'>>(lines, delimiter, strategy, pacer, limits);
        case InputSeparator::Pipe:
            return TransposeCut<CutAt<Scan, '|'>>(lines, delimiter, strategy, pacer, limits);
        case InputSeparator::Comma:
            break;
    }
    return TransposeCut<CutAt<Scan, ','>>(lines, delimiter, strategy, pacer, limits);
}

template TransposedText Transpose<PortableScan>(const TextLines&, std::string_view, Strategy,
                                                Pacer&, const EngineLimits&, const ReadingOptions&);
#if defined(__SSE2__)
template TransposedText Transpose<Sse2Scan>(const TextLines&, std::string_view, Strategy, Pacer&,
                                            const EngineLimits&, const ReadingOptions&);
#endif

}  // namespace detail

TransposedText::TransposedText() = default;
TransposedText::TransposedText(std::uint64_t size, std::unique_ptr<const detail::EmissionPlan> plan,
                               const TextLines* source, const ReadingFacts& facts)
    : size_(size), plan_(std::move(plan)), source_(source), facts_(facts) {}
TransposedText::TransposedText(TransposedText&&) noexcept = default;
TransposedText& TransposedText::operator=(TransposedText&&) noexcept = default;
TransposedText::~TransposedText() = default;

void TransposedText::WriteTo(ByteSink& sink, Pacer& pacer) const {
    if (plan_) {
        plan_->Emit(sink, pacer);
    }
    if (source_ != nullptr && source_->Damaged()) {
        throw Failure("Input past end of file");
    }
}

std::string TransposedText::ToString() const {
    std::string text(size_, '\0');
    detail::StringSink sink(text);
    Pacer pacer;
    WriteTo(sink, pacer);
    return text;
}

TransposedText TransposeLines(const TextLines& lines, const ReadingOptions& reading,
                              std::string_view delimiter, const YieldFunction& yield,
                              const EngineLimits& limits) {
    Pacer pacer(yield);
    return detail::Transpose<FastScan>(lines, delimiter, detail::Strategy::Automatic, pacer, limits,
                                       reading);
}

TransposedText TransposeLines(const TextLines& lines, std::string_view delimiter,
                              const YieldFunction& yield, const EngineLimits& limits) {
    return TransposeLines(lines, ReadingOptions{}, delimiter, yield, limits);
}

}  // namespace tabulon
