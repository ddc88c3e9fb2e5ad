#include "engine/transpose.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/byte_scan.h"
#include "engine/transpose_detail.h"
#include "platform/byte_buffer.h"
#include "platform/failure.h"

namespace tabulon {
namespace detail {
namespace {

// Gather keeps a cursor per line; past this many lines per output line, reading the input once
// and scattering into the output lines is as fast or faster (measured with bench/ on tables of
// 10 to 1,000 columns: the two meet between 20 and 100 lines per column) and needs less memory.
constexpr std::size_t kGatherLinesPerColumn = 64;

// Output is collected in memory this large before it goes to the sink: big enough for few,
// large writes, small enough to stay in cache.
constexpr std::size_t kStagingBytes = std::size_t{256} << 10;
// Scatter splits about as much among its output lines, so the slices it fills at once stay in
// cache; within these bounds, so writes stay few.
constexpr std::size_t kScatterStagingBytes = std::size_t{1} << 20;
constexpr std::size_t kSmallestSlice = 512;
constexpr std::size_t kLargestSlice = std::size_t{256} << 10;

// Short copies are one fixed 16-byte move, which beats a length-dependent copy by far.
constexpr std::size_t kWideCopy = 16;

std::size_t Distance(const char* from, const char* to) {
    return static_cast<std::size_t>(to - from);
}

// The lowest set bit's position; `bits` is never zero here, which spares the zero check.
unsigned LowestBit(std::uint64_t bits) { return static_cast<unsigned>(__builtin_ctzll(bits)); }

const char* AlignDown(const char* pointer) {
    const auto address = reinterpret_cast<std::uintptr_t>(pointer);
    return pointer - (address % kBlock);
}

// Copies `length` bytes and returns the end of the copy. Short copies read and write kWideCopy
// bytes: callers keep that much slack behind both source and destination.
char* Put(char* to, const char* from, std::size_t length) {
    if (length <= kWideCopy) {
        std::memcpy(to, from, kWideCopy);
    } else {
        std::memcpy(to, from, length);
    }
    return to + length;
}

// Bytes to append, as two plain values the hot loops keep in registers.
struct Piece {
    const char* data = nullptr;
    std::size_t size = 0;
};

// What precedes the first field of an output line: nothing, but readable for Put's short path.
constexpr char kNothing[kWideCopy] = {};
constexpr Piece kNoSeparator{kNothing, 0};

// The output delimiter, with readable slack behind it for Put's short path.
class Delimiter {
public:
    explicit Delimiter(std::string_view text) : storage_(text), size_(text.size()) {
        storage_.append(kWideCopy, '\0');
    }
    Piece Padded() const { return {storage_.data(), size_}; }
    std::size_t size() const { return size_; }

private:
    std::string storage_;
    std::size_t size_;
};

// Collects output bytes in a buffer slice and hands them to the sink in large pieces. The slice
// must have 2 * kWideCopy bytes of slack behind its capacity.
class Staging {
public:
    Staging(char* begin, std::size_t capacity, std::uint64_t offset)
        : to_(begin), end_(begin + capacity), begin_(begin), offset_(offset) {}

    // How many bytes went through so far, counting those still collected.
    std::uint64_t Produced() const { return offset_ + Distance(begin_, to_); }

    // Appends the separator and the field: the hot path of every transposition.
    void AppendField(Piece separator, std::string_view field, ByteSink& sink) {
        char* to = to_;
        if (field.size() + separator.size > Distance(to, end_)) [[unlikely]] {
            AppendSlowly(separator.data, separator.size, sink);
            AppendSlowly(field.data(), field.size(), sink);
            return;
        }
        to = Put(to, separator.data, separator.size);
        to_ = Put(to, field.data(), field.size());
    }

    void AppendLineEnd(ByteSink& sink) {
        if (Distance(to_, end_) < 2) [[unlikely]] {
            Flush(sink);
        }
        to_[0] = '\r';
        to_[1] = '\n';
        to_ += 2;
    }

    void Flush(ByteSink& sink) {
        if (to_ != begin_) {
            sink.WriteAt(offset_, {begin_, Distance(begin_, to_)});
            offset_ += Distance(begin_, to_);
            to_ = begin_;
        }
    }

private:
    [[gnu::noinline]] void AppendSlowly(const char* bytes, std::size_t length, ByteSink& sink) {
        if (length > Distance(to_, end_)) {
            Flush(sink);
            if (length > Distance(to_, end_)) {
                sink.WriteAt(offset_, {bytes, length});
                offset_ += length;
                return;
            }
        }
        to_ = Put(to_, bytes, length);
    }

    // The members used per field come first, sharing a cache line.
    char* to_;
    char* end_;
    char* begin_;
    std::uint64_t offset_;
};

const char* DropCarriageReturn(const char* lineStart, const char* lineFeed) {
    return lineFeed != lineStart && lineFeed[-1] == '\r' ? lineFeed - 1 : lineFeed;
}

template <class Scan>
std::size_t CountFields(std::string_view line) {
    return line.empty() ? 0 : Scan::Count(line.data(), line.size(), ',') + 1;
}

// Calls onLine(start, end) for every line, `end` excluding the terminator, while it returns
// true. Returns whether every line was seen.
template <class Scan, class OnLine>
bool ForEachLine(std::string_view text, OnLine&& onLine) {
    const char* data = text.data();
    const char* lineStart = data;
    for (std::size_t at = 0; at < text.size(); at += kBlock) {
        std::uint64_t lineFeeds = WithinData(Scan::Matches(data + at, '\n'), text.size() - at);
        for (; lineFeeds != 0; lineFeeds &= lineFeeds - 1) {
            const char* lineFeed = data + at + LowestBit(lineFeeds);
            if (!onLine(lineStart, DropCarriageReturn(lineStart, lineFeed))) {
                return false;
            }
            lineStart = lineFeed + 1;
        }
    }
    return lineStart == data + text.size() || onLine(lineStart, data + text.size());
}

// Calls onField(firstLine, column, start, end) for each field whose column is below `columns`,
// reading the text once from front to back.
template <class Scan, class OnField>
void ForEachField(std::string_view text, std::size_t columns, Pacer& pacer, OnField&& onField) {
    const char* data = text.data();
    const char* lineStart = data;
    const char* fieldStart = data;
    std::size_t column = 0;
    bool firstLine = true;
    for (std::size_t at = 0; at < text.size(); at += kBlock) {
        std::uint64_t separators =
            WithinData(Scan::MatchesEither(data + at, ',', '\n'), text.size() - at);
        for (; separators != 0; separators &= separators - 1) {
            const char* separator = data + at + LowestBit(separators);
            if (*separator == ',') {
                if (column < columns) {
                    onField(firstLine, column, fieldStart, separator);
                }
                ++column;
                fieldStart = separator + 1;
                continue;
            }
            const char* lineEnd = DropCarriageReturn(lineStart, separator);
            // An empty line has no fields at all, not one empty field.
            if (lineEnd != lineStart && column < columns) {
                onField(firstLine, column, fieldStart, lineEnd);
            }
            column = 0;
            firstLine = false;
            lineStart = fieldStart = separator + 1;
        }
        pacer.Tick(kBlock);
    }
    if (lineStart != data + text.size() && column < columns) {
        onField(firstLine, column, fieldStart, data + text.size());
    }
}

// A line trimmed to its first `columns` fields.
struct KeptFields {
    const char* end;
    std::size_t count;
};

template <class Scan>
KeptFields KeepFields(const char* start, const char* end, std::size_t columns) {
    const std::size_t commas = Scan::Count(start, Distance(start, end), ',');
    if (commas < columns) {
        return {end, commas + 1};
    }
    // Rare: the line has more fields than the first. Its columns-th comma ends what is kept.
    std::size_t seen = 0;
    for (const char* block = start;; block += kBlock) {
        std::uint64_t mask = WithinData(Scan::Matches(block, ','), Distance(block, end));
        const auto here = static_cast<std::size_t>(std::popcount(mask));
        if (seen + here >= columns) {
            for (std::size_t skip = columns - 1 - seen; skip > 0; --skip) {
                mask &= mask - 1;
            }
            return {block + std::countr_zero(mask), columns};
        }
        seen += here;
    }
}

// Reads one line's fields in order, a 64-byte block of comma positions at a time.
template <class Scan>
class LineCursor {
public:
    // Blocks are aligned so each load touches one cache line; the buffer's own start is aligned,
    // so the first block never reaches before it.
    LineCursor(const char* start, const char* end)
        : block_(AlignDown(start)),
          commas_(Scan::Matches(block_, ',') & ~LowBits(Distance(block_, start))),
          next_(start),
          end_(end) {}

    std::string_view NextField() {
        const char* fieldEnd = FindFieldEnd();
        const std::string_view field(next_, Distance(next_, fieldEnd));
        next_ = fieldEnd + 1;
        return field;
    }
    bool Finished() const { return next_ > end_; }

private:
    const char* FindFieldEnd() {
        while (commas_ == 0) {
            block_ += kBlock;
            if (block_ >= end_) {
                return end_;
            }
            commas_ = Scan::Matches(block_, ',');
            // The cursor comes back only after every other line had its turn: fetch ahead.
            __builtin_prefetch(block_ + kBlock);
        }
        const char* comma = block_ + LowestBit(commas_);
        commas_ &= commas_ - 1;
        return comma < end_ ? comma : end_;
    }

    const char* block_;
    std::uint64_t commas_;
    const char* next_;
    const char* end_;
};

// Produces the output front to back, taking the next field of every line in turn.
template <class Scan>
class GatherPlan : public EmissionPlan {
public:
    // `lineLengths` holds how many fields each line has, in any order.
    GatherPlan(const TextLines& lines, std::vector<LineCursor<Scan>> cursors,
               std::vector<std::size_t> lineLengths, std::string_view delimiter,
               std::size_t columns)
        : lines_(lines),
          cursors_(std::move(cursors)),
          lineLengths_(std::move(lineLengths)),
          delimiter_(delimiter),
          columns_(columns) {
        std::sort(lineLengths_.begin(), lineLengths_.end());
        lineLengths_.erase(std::unique(lineLengths_.begin(), lineLengths_.end()),
                           lineLengths_.end());
        lineLengths_.shrink_to_fit();
    }

    void Emit(ByteSink& sink, Pacer& pacer) const override {
        std::vector<LineCursor<Scan>> cursors = cursors_;
        ByteBuffer buffer(kStagingBytes);
        Staging staging(buffer.data(), buffer.size() - 2 * kWideCopy, 0);
        const Piece delimiter = delimiter_.Padded();
        auto nextLineLength = lineLengths_.begin();
        for (std::size_t column = 0; column < columns_; ++column) {
            // Cursors over lost bytes no longer agree with the line lengths: stop (the caller
            // fails the result) before one is asked for a field past its end.
            if (lines_.Damaged()) {
                return;
            }
            // Plain locals: stores through `to` could alias anything reached through members.
            LineCursor<Scan>* const first = cursors.data();
            LineCursor<Scan>* const last = first + cursors.size();
            const std::uint64_t before = staging.Produced();
            // The first line has every column, so it always opens the output line.
            staging.AppendField(kNoSeparator, first->NextField(), sink);
            for (LineCursor<Scan>* cursor = first + 1; cursor != last; ++cursor) {
                staging.AppendField(delimiter, cursor->NextField(), sink);
            }
            // Lines that just gave their last field drop out, so ragged input costs no more
            // than its fields; the known line lengths say when that happens.
            if (nextLineLength != lineLengths_.end() && *nextLineLength == column + 1) {
                std::erase_if(cursors,
                              [](const LineCursor<Scan>& cursor) { return cursor.Finished(); });
                ++nextLineLength;
            }
            pacer.Tick(static_cast<std::size_t>(staging.Produced() - before));
            staging.AppendLineEnd(sink);
        }
        staging.Flush(sink);
    }

private:
    const TextLines& lines_;
    std::vector<LineCursor<Scan>> cursors_;
    std::vector<std::size_t> lineLengths_;  // distinct, ascending
    Delimiter delimiter_;
    std::size_t columns_;
};

// A plan and the size of the text it produces.
struct Planned {
    std::uint64_t size = 0;
    std::unique_ptr<EmissionPlan> plan;
};

// Plans a gather; gives up (no plan) once the text has more than `lineLimit` lines.
template <class Scan>
Planned PlanGather(const TextLines& lines, std::string_view delimiter, std::size_t columns,
                   std::size_t lineLimit, Pacer& pacer) {
    std::vector<LineCursor<Scan>> cursors;
    std::vector<std::size_t> lineLengths;
    std::size_t lineCount = 0;
    std::uint64_t fieldBytes = 0;
    std::uint64_t fields = 0;
    const bool complete = ForEachLine<Scan>(lines.Bytes(), [&](const char* start, const char* end) {
        pacer.Tick(Distance(start, end) + 1);
        if (++lineCount > lineLimit) {
            return false;
        }
        if (start != end) {
            const KeptFields kept = KeepFields<Scan>(start, end, columns);
            fields += kept.count;
            fieldBytes += Distance(start, kept.end) - (kept.count - 1);
            cursors.emplace_back(start, kept.end);
            lineLengths.push_back(kept.count);
        }
        return true;
    });
    if (!complete) {
        return {};
    }
    return {fieldBytes + (fields - columns) * delimiter.size() + 2 * columns,
            std::make_unique<GatherPlan<Scan>>(lines, std::move(cursors), std::move(lineLengths),
                                               delimiter, columns)};
}

struct ColumnTally {
    std::uint64_t fields = 0;
    std::uint64_t bytes = 0;
};

std::uint64_t OutputLineSize(const ColumnTally& tally, std::size_t delimiterSize) {
    return tally.bytes + (tally.fields - 1) * delimiterSize + 2;
}

// Reads the input front to back and appends each field to its own output line, whose place in
// the output was measured beforehand.
template <class Scan>
class ScatterPlan : public EmissionPlan {
public:
    ScatterPlan(std::string_view text, std::vector<ColumnTally> tallies, std::string_view delimiter)
        : text_(text), tallies_(std::move(tallies)), delimiter_(delimiter) {}

    void Emit(ByteSink& sink, Pacer& pacer) const override {
        const std::size_t columns = tallies_.size();
        const std::size_t slice =
            std::clamp(kScatterStagingBytes / columns, kSmallestSlice, kLargestSlice);
        const std::size_t stride = slice + 2 * kWideCopy;
        ByteBuffer buffer(stride * columns);
        std::vector<Staging> lines;
        lines.reserve(columns);
        std::uint64_t offset = 0;
        for (std::size_t column = 0; column < columns; ++column) {
            lines.emplace_back(buffer.data() + column * stride, slice, offset);
            offset += OutputLineSize(tallies_[column], delimiter_.size());
        }
        const Piece delimiter = delimiter_.Padded();
        // A plain pointer: stores through the staging could alias the vector's own members.
        Staging* const to = lines.data();
        ForEachField<Scan>(
            text_, columns, pacer,
            [=, &sink](bool firstLine, std::size_t column, const char* from, const char* end) {
                to[column].AppendField(firstLine ? kNoSeparator : delimiter,
                                       {from, Distance(from, end)}, sink);
            });
        for (Staging& line : lines) {
            line.AppendLineEnd(sink);
            line.Flush(sink);
        }
    }

private:
    std::string_view text_;
    std::vector<ColumnTally> tallies_;
    Delimiter delimiter_;
};

template <class Scan>
Planned PlanScatter(const TextLines& lines, std::string_view delimiter, std::size_t columns,
                    Pacer& pacer) {
    std::vector<ColumnTally> tallies(columns);
    ForEachField<Scan>(lines.Bytes(), columns, pacer,
                       [&](bool, std::size_t column, const char* start, const char* end) {
                           ++tallies[column].fields;
                           tallies[column].bytes += Distance(start, end);
                       });
    std::uint64_t size = 0;
    for (const ColumnTally& tally : tallies) {
        size += OutputLineSize(tally, delimiter.size());
    }
    return {size,
            std::make_unique<ScatterPlan<Scan>>(lines.Bytes(), std::move(tallies), delimiter)};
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

}  // namespace

template <class Scan>
TransposedText Transpose(const TextLines& lines, std::string_view delimiter, Strategy strategy,
                         Pacer& pacer) {
    const std::size_t columns = CountFields<Scan>(*lines.begin());
    if (columns == 0) {
        return {};
    }
    Planned planned;
    if (strategy != Strategy::Scatter) {
        // Gather until the line count shows the file is too tall for it; what was planned by
        // then is small next to the rest.
        const std::size_t lineLimit =
            strategy == Strategy::Gather ? SIZE_MAX : columns * kGatherLinesPerColumn;
        planned = PlanGather<Scan>(lines, delimiter, columns, lineLimit, pacer);
    }
    if (!planned.plan) {
        planned = PlanScatter<Scan>(lines, delimiter, columns, pacer);
    }
    return {planned.size, std::move(planned.plan), &lines};
}

template TransposedText Transpose<PortableScan>(const TextLines&, std::string_view, Strategy,
                                                Pacer&);
#if defined(__SSE2__)
template TransposedText Transpose<Sse2Scan>(const TextLines&, std::string_view, Strategy, Pacer&);
#endif

}  // namespace detail

TransposedText::TransposedText() = default;
TransposedText::TransposedText(std::uint64_t size, std::unique_ptr<const detail::EmissionPlan> plan,
                               const TextLines* source)
    : size_(size), plan_(std::move(plan)), source_(source) {}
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

TransposedText TransposeLines(const TextLines& lines, std::string_view delimiter,
                              const YieldFunction& yield) {
    Pacer pacer(yield);
    return detail::Transpose<FastScan>(lines, delimiter, detail::Strategy::Automatic, pacer);
}

}  // namespace tabulon
