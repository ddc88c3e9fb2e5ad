#include "engine/transpose.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/byte_scan.h"
#include "engine/csv_fields.h"
#include "engine/csv_gather.h"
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

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Cuts standard CSV text from `start` on into `count` ranges of about equal size, each starting
// where a record starts, reading every byte before the last cut in turn.
template <class Scan>
std::vector<Range> SplitAtRecords(const TextLines& lines, std::size_t start, std::size_t count,
                                  Pacer& pacer) {
    const std::string_view text = lines.Bytes();
    std::vector<std::size_t> cuts{start};
    auto onField = [](std::size_t, CsvFieldBytes) {};
    auto onRecordEnd = [&](std::size_t, const char*, const char* next) {
        const std::size_t at = Distance(text.data(), next);
        while (cuts.size() < count && at >= text.size() / count * cuts.size()) {
            cuts.push_back(at);
        }
    };
    CsvWalk walk(text, start, Scan::kSeparator, '"');
    walk.SkipCleanFieldsBelow(SIZE_MAX);
    InPieces(lines, start, text.size(), pacer, [&](std::size_t from, std::size_t to) {
        walk.Walk<Scan>(text.data() + from, text.data() + to, onField, onRecordEnd);
        return cuts.size() < count;
    });
    cuts.resize(count, text.size());
    std::vector<Range> ranges(count);
    for (std::size_t i = 0; i < count; ++i) {
        ranges[i] = {cuts[i], i + 1 < count ? cuts[i + 1] : text.size()};
    }
    return ranges;
}

// The number of fields of the first record of standard CSV text that starts at `start`.
template <class Scan>
std::size_t FirstRecordFields(const TextLines& lines, std::size_t start, Pacer& pacer) {
    const std::string_view text = lines.Bytes();
    std::size_t fields = 0;
    bool ended = false;
    auto onField = [](std::size_t, CsvFieldBytes) {};
    auto onRecordEnd = [&](std::size_t count, const char*, const char*) {
        if (!ended) {
            fields = count;
            ended = true;
        }
    };
    CsvWalk walk(text, start, Scan::kSeparator, '"');
    walk.SkipCleanFieldsBelow(SIZE_MAX);
    if (InPieces(lines, start, text.size(), pacer, [&](std::size_t from, std::size_t to) {
            walk.Walk<Scan>(text.data() + from, text.data() + to, onField, onRecordEnd);
            return !ended;
        })) {
        walk.Finish(text.data() + text.size(), onField, onRecordEnd);
    }
    return fields;
}

// Transposes standard CSV with fields cut where Scan::kSeparator stands outside quotes.
template <class Scan>
TransposedText TransposeRecords(const TextLines& lines, std::string_view delimiter,
                                Strategy strategy, Pacer& pacer, const EngineLimits& limits) {
    const std::string_view text = lines.Bytes();
    const std::string_view prefix =
        text.starts_with(kByteOrderMark) ? kByteOrderMark : std::string_view{};
    // The first record's width is taken for the table's: a gather that meets a wider record
    // gives up for a scatter, which learns the width as it goes.
    const std::size_t columns = FirstRecordFields<Scan>(lines, prefix.size(), pacer);
    const WorkShare share = ShareFor(lines, std::max<std::size_t>(columns, 1), limits);
    const std::size_t fixed = FixedMemory(share.pieces, delimiter.size());
    if (limits.memoryBudget <= fixed) {
        throw Failure("Out of memory");
    }
    const std::size_t budget = limits.memoryBudget - fixed;
    // Ranges cut at line starts start records unless a quoted field holds the line break before
    // one; planning tells, and only then is the text read record by record to cut it.
    std::vector<Range> ranges = SplitAtLines(lines, share.pieces, pacer);
    ranges.front().begin = std::min(prefix.size(), ranges.front().end);
    const bool gather = strategy == Strategy::Gather ||
                        (strategy == Strategy::Automatic && !text.empty() &&
                         EstimatedLines<Scan>(lines, pacer) <= columns * kGatherLinesPerColumn);
    // No plan when a range turned out to start within a record.
    const auto plan = [&] {
        if (gather) {
            GatherMemory memory = GatherMemoryWithin<Scan>(
                budget, std::max<std::size_t>(std::min(ranges.size(), columns), 1), ranges.size(),
                share.threads);
            if (strategy == Strategy::Automatic) {
                memory.lineLimit = std::min(
                    memory.lineLimit, 2 * columns * kGatherLinesPerColumn / ranges.size() + 1);
            }
            CsvGatherRefusal refusal = CsvGatherRefusal::None;
            Planned gathered = PlanCsvGather<Scan>(lines, ranges, prefix, delimiter, columns,
                                                   memory, share.threads, pacer, refusal);
            if (refusal != CsvGatherRefusal::TooMuch) {
                return gathered;
            }
        }
        return PlanCsvScatter<Scan>(lines, ranges, prefix, delimiter, budget, share.threads, pacer);
    };
    Planned planned = plan();
    if (!planned.plan) {
        ranges = SplitAtRecords<Scan>(lines, prefix.size(), share.pieces, pacer);
        planned = plan();
    }
    return {planned.size, std::move(planned.plan), &lines, planned.facts};
}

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
        GatherMemory memory = GatherMemoryWithin<Scan>(budget, std::min(ranges.size(), columns),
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
    if (reading.standardCsv) {
        switch (reading.separator) {
            case InputSeparator::Semicolon:
                return TransposeRecords<QuotedCutAt<Scan, ';'>>(lines, delimiter, strategy, pacer,
                                                                limits);
            case InputSeparator::Tab:
                return TransposeRecords<QuotedCutAt<Scan, '\t'>>(lines, delimiter, strategy, pacer,
                                                                 limits);
            case InputSeparator::Pipe:
                return TransposeRecords<QuotedCutAt<Scan, '|'>>(lines, delimiter, strategy, pacer,
                                                                limits);
            case InputSeparator::Comma:
                break;
        }
        return TransposeRecords<QuotedCutAt<Scan, ','>>(lines, delimiter, strategy, pacer, limits);
    }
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

std::size_t CountRecords(const TextLines& lines, const ReadingOptions& reading, std::size_t limit,
                         const YieldFunction& yield) {
    if (!reading.standardCsv) {
        return lines.CountLines(limit);
    }
    const std::string_view text = lines.Bytes();
    const std::size_t start = text.starts_with(detail::kByteOrderMark) ? 3 : 0;
    std::size_t records = 0;
    auto onField = [](std::size_t, detail::CsvFieldBytes) {};
    auto onRecordEnd = [&](std::size_t, const char*, const char*) { ++records; };
    detail::CsvWalk walk(text, start, SeparatorByte(reading.separator), '"');
    walk.SkipCleanFieldsBelow(SIZE_MAX);
    Pacer pacer(yield);
    const bool whole =
        detail::InPieces(lines, start, text.size(), pacer, [&](std::size_t from, std::size_t to) {
            walk.Walk<FastScan>(text.data() + from, text.data() + to, onField, onRecordEnd);
            return records < limit;
        });
    if (whole && !walk.Finish(text.data() + text.size(), onField, onRecordEnd)) {
        throw Failure(
            detail::UnclosedQuoteDescription(text, Distance(text.data(), walk.FieldOpened())));
    }
    return std::min(records, limit);
}

}  // namespace tabulon
