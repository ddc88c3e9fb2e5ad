#include "engine/transpose.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/byte_scan.h"
#include "engine/transpose_detail.h"
#include "platform/byte_buffer.h"
#include "platform/failure.h"
#include "platform/work_crew.h"

namespace tabulon {
namespace detail {
namespace {

// Gather keeps a cursor per line; past this many lines per output line, reading the input once
// and scattering into the output lines is as fast or faster (measured with bench/ on tables of
// 10 to 1,000 columns: the two meet between 20 and 100 lines per column) and needs less memory.
constexpr std::size_t kGatherLinesPerColumn = 64;

// Input is read a piece this large at a time: brought in from the disk, scanned, and then the
// pacer may yield. Small enough to read in a few milliseconds even from a slow disk.
constexpr std::size_t kInputPiece = std::size_t{1} << 20;
// A thread more pays once it has this much input to work on.
constexpr std::size_t kLeastBytesPerThread = std::size_t{4} << 20;

// Output is collected in memory this large before it goes to the sink: big enough for few,
// large writes, small enough to stay in cache.
constexpr std::size_t kStagingBytes = std::size_t{256} << 10;
// Scatter splits about as much among its output lines, so the slices it fills at once stay in
// cache; within these bounds, so writes stay few.
constexpr std::size_t kScatterStagingBytes = std::size_t{1} << 20;
constexpr std::size_t kSmallestSlice = 512;
constexpr std::size_t kLargestSlice = std::size_t{256} << 10;

// How many lines ahead gather fetches the next field.
constexpr std::ptrdiff_t kFetchAhead = 8;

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

// A separator short enough for Put's short path, held by value: a hot loop keeps it in a
// register instead of reading it again after every store, which could have changed it.
struct ShortPiece {
    std::array<char, kWideCopy> bytes{};
    std::size_t size = 0;
};

// The output delimiter, with readable slack behind it for Put's short path.
class Delimiter {
public:
    explicit Delimiter(std::string_view text) : storage_(text), size_(text.size()) {
        storage_.append(kWideCopy, '\0');
    }
    Piece Padded() const { return {storage_.data(), size_}; }
    bool Short() const { return size_ <= kWideCopy; }
    // Only for a short delimiter.
    ShortPiece ByValue() const {
        ShortPiece piece;
        std::memcpy(piece.bytes.data(), storage_.data(), kWideCopy);
        piece.size = size_;
        return piece;
    }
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
    void AppendField(ShortPiece separator, std::string_view field, ByteSink& sink) {
        char* to = to_;
        if (field.size() + separator.size > Distance(to, end_)) [[unlikely]] {
            AppendSlowly(separator.bytes.data(), separator.size, sink);
            AppendSlowly(field.data(), field.size(), sink);
            return;
        }
        std::memcpy(to, separator.bytes.data(), kWideCopy);
        to_ = Put(to + separator.size, field.data(), field.size());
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

// A part of the input that starts at a line's start; the parts of one input follow each other.
struct Range {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Calls scan(from, to) on [begin, end) a piece at a time, bringing each piece in first and
// recording it with the pacer after, so no step waits long for the disk or holds the window.
// Pieces start on block boundaries counted from `begin`; stops early when scan returns false.
template <class ScanPiece>
bool InPieces(const TextLines& lines, std::size_t begin, std::size_t end, Pacer& pacer,
              ScanPiece&& scan) {
    for (std::size_t at = begin; at < end; at += kInputPiece) {
        const std::size_t to = std::min(end, at + kInputPiece);
        lines.Prefetch(at, to - at);
        const bool more = scan(at, to);
        pacer.Tick(to - at);
        if (!more) {
            return false;
        }
    }
    return true;
}

// The first line's end (its line feed, or the end of the text) and its number of commas.
template <class Scan>
std::pair<std::size_t, std::size_t> MeasureFirstLine(const TextLines& lines, Pacer& pacer) {
    const char* data = lines.Bytes().data();
    const std::size_t size = lines.Bytes().size();
    std::size_t end = size;
    std::size_t commas = 0;
    InPieces(lines, 0, size, pacer, [&](std::size_t from, std::size_t to) {
        for (std::size_t at = from; at < to; at += kBlock) {
            const std::uint64_t lineFeeds = WithinData(Scan::Matches(data + at, '\n'), to - at);
            const std::uint64_t before =
                lineFeeds == 0 ? ~std::uint64_t{0} : LowBits(LowestBit(lineFeeds));
            commas += static_cast<std::size_t>(
                CountBits(WithinData(Scan::Matches(data + at, ','), to - at) & before));
            if (lineFeeds != 0) {
                end = at + LowestBit(lineFeeds);
                return false;
            }
        }
        return true;
    });
    return {end, commas};
}

// The start of the first line that begins at or after `at`, or the end of the text.
std::size_t LineStartFrom(const TextLines& lines, std::size_t at, Pacer& pacer) {
    if (at == 0) {
        return 0;
    }
    const char* data = lines.Bytes().data();
    std::size_t found = lines.Bytes().size();
    InPieces(lines, at - 1, found, pacer, [&](std::size_t from, std::size_t to) {
        const void* lineFeed = std::memchr(data + from, '\n', to - from);
        if (lineFeed == nullptr) {
            return true;
        }
        found = Distance(data, static_cast<const char*>(lineFeed)) + 1;
        return false;
    });
    return found;
}

// Cuts the input into `count` ranges of about equal size at line starts; the first holds the
// first line whole. Ranges may be empty.
std::vector<Range> SplitAtLines(const TextLines& lines, std::size_t count, Pacer& pacer) {
    const std::size_t size = lines.Bytes().size();
    std::vector<Range> ranges(count);
    std::size_t begin = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t end =
            i + 1 == count
                ? size
                : std::max(begin,
                           LineStartFrom(lines, std::max<std::size_t>(size / count * (i + 1), 1),
                                         pacer));
        ranges[i] = {begin, end};
        begin = end;
    }
    return ranges;
}

// How many pieces of work an input is cut into, and how many threads do them.
struct WorkShare {
    std::size_t pieces = 1;
    unsigned threads = 1;
};

WorkShare ShareFor(const TextLines& lines, const EngineLimits& limits) {
    if (limits.threads != 0) {
        return {limits.threads, limits.threads};
    }
    const unsigned threads = ThreadsFor(lines.Bytes().size() / kLeastBytesPerThread);
    return {threads, threads};
}

// Calls onField(firstLine, column, start, end) for each field of `range` whose column is below
// `columns`, reading the range once from front to back.
template <class Scan, class OnField>
void ForEachField(const TextLines& lines, Range range, std::size_t columns, Pacer& pacer,
                  OnField&& onField) {
    const char* data = lines.Bytes().data();
    const char* lineStart = data + range.begin;
    const char* fieldStart = lineStart;
    std::size_t column = 0;
    bool firstLine = range.begin == 0;
    InPieces(lines, range.begin, range.end, pacer, [&](std::size_t from, std::size_t to) {
        for (std::size_t at = from; at < to; at += kBlock) {
            std::uint64_t separators =
                WithinData(Scan::MatchesEither(data + at, ',', '\n'), to - at);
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
        }
        return true;
    });
    if (lineStart != data + range.end && column < columns) {
        onField(firstLine, column, fieldStart, data + range.end);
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
    // The next field is read only after every other line had its turn, long out of the
    // nearest cache by then: fetching it a few lines ahead hides the wait.
    void FetchAhead() const { __builtin_prefetch(next_); }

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

// A line as gather keeps it: its fields up to the first line's count end at `end`.
struct KeptLine {
    const char* start;
    const char* end;
    std::size_t fields;
};

// Output lines are produced in sections of whole output lines, one section a piece of work.
// Section s starts at output line (column) `first[s]`; every kept line with more fields than
// that has the start of that field recorded.
struct GatherSections {
    std::vector<std::size_t> first;  // ascending; first[0] = 0
    std::size_t columns = 0;         // the end of the last section
};

// What planning one range of lines for a gather found.
struct GatherRange {
    std::vector<KeptLine> lines;
    // For every kept line, where field first[s] starts, for s = 1 ...; null when it has none.
    std::vector<const char*> starts;
    std::uint64_t fieldBytes = 0;
    std::uint64_t fields = 0;
    // Per section: field bytes and fields of the output lines before it.
    std::vector<std::uint64_t> bytesBefore;
    std::vector<std::uint64_t> fieldsBefore;
};

// Walks the lines of one range, counting each line's commas a block at a time and noting where
// the section starts and the first line's field count fall. Gives up (false) past `lineLimit`
// kept lines.
template <class Scan>
class GatherPlanner {
public:
    GatherPlanner(const GatherSections& sections, std::size_t lineLimit, GatherRange& out)
        : sections_(sections),
          lineLimit_(lineLimit),
          out_(out),
          starts_(sections.first.size(), nullptr),
          full_(lineLimit == 0) {
        // Targets are comma counts: the first[s]-th comma ends field first[s] - 1; the one
        // matching the column count ends what is kept.
        for (std::size_t s = 1; s < sections.first.size(); ++s) {
            targets_.push_back(sections.first[s]);
        }
        targets_.push_back(sections.columns);
        out_.bytesBefore.assign(sections.first.size(), 0);
        out_.fieldsBefore.assign(sections.first.size(), 0);
    }

    bool Plan(const TextLines& lines, Range range, Pacer& pacer) {
        const char* data = lines.Bytes().data();
        lineStart_ = data + range.begin;
        const bool complete =
            InPieces(lines, range.begin, range.end, pacer, [&](std::size_t from, std::size_t to) {
                ScanPiece(data + from, data + to);
                return !overLimit_;
            });
        if (complete && lineStart_ != data + range.end) {
            EndLine(data + range.end);
        }
        return !overLimit_;
    }

private:
    // Line feeds are found and commas counted with the fastest whole-stretch scans; a line is
    // walked block by block only where a section start or its kept end lies.
    void ScanPiece(const char* from, const char* to) {
        while (from < to) {
            const auto* lineFeed =
                static_cast<const char*>(std::memchr(from, '\n', Distance(from, to)));
            if (keptEnd_ == nullptr) {
                CountCommas(from, lineFeed != nullptr ? lineFeed : to);
            }
            if (lineFeed == nullptr) {
                return;
            }
            EndLine(DropCarriageReturn(lineStart_, lineFeed));
            lineStart_ = from = lineFeed + 1;
        }
    }

    // Counts the commas of [from, to), part of the line under way, noting the targets met.
    void CountCommas(const char* from, const char* to) {
        while (keptEnd_ == nullptr) {
            const std::size_t count = Scan::Count(from, Distance(from, to), ',');
            if (commasSeen_ + count < targets_[nextTarget_]) {
                commasSeen_ += count;
                return;
            }
            const char* comma = FindTarget(from, to);
            if (nextTarget_ + 1 == targets_.size()) {
                keptEnd_ = comma;
            } else {
                starts_[++nextTarget_] = comma + 1;
            }
            from = comma + 1;
        }
    }

    // The comma of [from, to) that brings the count to the next target, which lies there.
    const char* FindTarget(const char* from, const char* to) {
        for (const char* block = from;; block += kBlock) {
            std::uint64_t commas = WithinData(Scan::Matches(block, ','), Distance(block, to));
            const std::size_t count = CountBits(commas);
            if (commasSeen_ + count < targets_[nextTarget_]) {
                commasSeen_ += count;
                continue;
            }
            for (;; commas &= commas - 1) {
                if (++commasSeen_ == targets_[nextTarget_]) {
                    return block + LowestBit(commas);
                }
            }
        }
    }

    void EndLine(const char* lineEnd) {
        // One kept line more than the limit allows: the plan is given up, memory kept within.
        if (lineEnd != lineStart_ && full_) {
            overLimit_ = true;
        }
        if (lineEnd != lineStart_ && !full_) {
            const char* end = keptEnd_ != nullptr ? keptEnd_ : lineEnd;
            const std::size_t fields = keptEnd_ != nullptr ? sections_.columns : commasSeen_ + 1;
            const std::uint64_t bytes = Distance(lineStart_, end) - (fields - 1);
            out_.lines.push_back({lineStart_, end, fields});
            full_ = out_.lines.size() == lineLimit_;
            out_.fieldBytes += bytes;
            out_.fields += fields;
            for (std::size_t s = 1; s < starts_.size(); ++s) {
                const std::size_t first = sections_.first[s];
                out_.starts.push_back(starts_[s]);
                out_.bytesBefore[s] +=
                    starts_[s] != nullptr ? Distance(lineStart_, starts_[s]) - first : bytes;
                out_.fieldsBefore[s] += std::min(fields, first);
            }
        }
        commasSeen_ = 0;
        nextTarget_ = 0;
        keptEnd_ = nullptr;
        std::fill(starts_.begin(), starts_.end(), nullptr);
    }

    const GatherSections& sections_;
    const std::size_t lineLimit_;
    GatherRange& out_;
    std::vector<std::size_t> targets_;
    std::vector<const char*> starts_;  // of the line under way; [0] unused
    const char* lineStart_ = nullptr;
    const char* keptEnd_ = nullptr;
    std::size_t commasSeen_ = 0;
    std::size_t nextTarget_ = 0;
    bool full_ = false;
    bool overLimit_ = false;
};

// Produces the output front to back, taking the next field of every line in turn; each section
// of output lines can be produced on its own thread.
template <class Scan>
class GatherPlan : public EmissionPlan {
public:
    GatherPlan(const TextLines& lines, GatherSections sections, std::vector<GatherRange> ranges,
               std::vector<std::uint64_t> sectionOffsets, std::string_view delimiter,
               unsigned threads)
        : lines_(lines),
          sections_(std::move(sections)),
          ranges_(std::move(ranges)),
          sectionOffsets_(std::move(sectionOffsets)),
          delimiter_(delimiter),
          threads_(threads) {
        for (const GatherRange& range : ranges_) {
            for (const KeptLine& line : range.lines) {
                lineLengths_.push_back(line.fields);
            }
        }
        std::sort(lineLengths_.begin(), lineLengths_.end());
        lineLengths_.erase(std::unique(lineLengths_.begin(), lineLengths_.end()),
                           lineLengths_.end());
        lineLengths_.shrink_to_fit();
    }

    void Emit(ByteSink& sink, Pacer& pacer) const override {
        RunPieces(sections_.first.size(), threads_, pacer,
                  [&](std::size_t section, Pacer& piecePacer) {
                      EmitSection(section, sink, piecePacer);
                  });
    }

private:
    std::vector<LineCursor<Scan>> CursorsFor(std::size_t section) const {
        const std::size_t first = sections_.first[section];
        const std::size_t stride = sections_.first.size() - 1;
        std::size_t count = 0;
        for (const GatherRange& range : ranges_) {
            for (const KeptLine& line : range.lines) {
                count += line.fields > first ? 1 : 0;
            }
        }
        std::vector<LineCursor<Scan>> cursors;
        cursors.reserve(count);
        for (const GatherRange& range : ranges_) {
            for (std::size_t i = 0; i < range.lines.size(); ++i) {
                const KeptLine& line = range.lines[i];
                if (line.fields > first) {
                    cursors.emplace_back(
                        section == 0 ? line.start : range.starts[i * stride + section - 1],
                        line.end);
                }
            }
        }
        return cursors;
    }

    void EmitSection(std::size_t section, ByteSink& sink, Pacer& pacer) const {
        if (delimiter_.Short()) {
            EmitColumns(section, delimiter_.ByValue(), sink, pacer);
        } else {
            EmitColumns(section, delimiter_.Padded(), sink, pacer);
        }
    }

    template <class Separator>
    void EmitColumns(std::size_t section, const Separator delimiter, ByteSink& sink,
                     Pacer& pacer) const {
        const std::size_t first = sections_.first[section];
        const std::size_t last =
            section + 1 < sections_.first.size() ? sections_.first[section + 1] : sections_.columns;
        std::vector<LineCursor<Scan>> cursors = CursorsFor(section);
        ByteBuffer buffer(kStagingBytes);
        Staging staging(buffer.data(), buffer.size() - 2 * kWideCopy, sectionOffsets_[section]);
        auto nextLineLength = std::upper_bound(lineLengths_.begin(), lineLengths_.end(), first);
        for (std::size_t column = first; column < last; ++column) {
            // Cursors over lost bytes no longer agree with the line lengths: stop (the caller
            // fails the result) before one is asked for a field past its end.
            if (lines_.Damaged()) {
                return;
            }
            // Plain locals: stores through `to` could alias anything reached through members.
            LineCursor<Scan>* const firstCursor = cursors.data();
            LineCursor<Scan>* const lastCursor = firstCursor + cursors.size();
            const std::uint64_t before = staging.Produced();
            LineCursor<Scan>* const lastFetching =
                lastCursor - std::min(kFetchAhead, lastCursor - firstCursor);
            // The first line has every column, so it always opens the output line.
            staging.AppendField(kNoSeparator, firstCursor->NextField(), sink);
            LineCursor<Scan>* cursor = firstCursor + 1;
            for (; cursor < lastFetching; ++cursor) {
                cursor[kFetchAhead].FetchAhead();
                staging.AppendField(delimiter, cursor->NextField(), sink);
            }
            for (; cursor < lastCursor; ++cursor) {
                staging.AppendField(delimiter, cursor->NextField(), sink);
            }
            // Lines that just gave their last field drop out, so ragged input costs no more
            // than its fields; the known line lengths say when that happens.
            if (nextLineLength != lineLengths_.end() && *nextLineLength == column + 1) {
                std::erase_if(cursors,
                              [](const LineCursor<Scan>& line) { return line.Finished(); });
                ++nextLineLength;
            }
            pacer.Tick(static_cast<std::size_t>(staging.Produced() - before));
            staging.AppendLineEnd(sink);
        }
        staging.Flush(sink);
    }

    const TextLines& lines_;
    GatherSections sections_;
    std::vector<GatherRange> ranges_;
    std::vector<std::uint64_t> sectionOffsets_;
    std::vector<std::size_t> lineLengths_;  // distinct, ascending
    Delimiter delimiter_;
    unsigned threads_;
};

// A plan and the size of the text it produces.
struct Planned {
    std::uint64_t size = 0;
    std::unique_ptr<EmissionPlan> plan;
};

// Memory a gather takes per kept line: what planning keeps (with room for its vectors to grow)
// and a cursor per line in each thread that produces.
std::size_t GatherBytesPerLine(std::size_t sections, unsigned threads) {
    return 3 * (sizeof(KeptLine) + sizeof(std::size_t) + (sections - 1) * sizeof(const char*)) +
           threads * sizeof(LineCursor<PortableScan>);
}

// Plans a gather; gives up (no plan) once a range of the text has more than `lineLimit` kept
// lines.
template <class Scan>
Planned PlanGather(const TextLines& lines, const std::vector<Range>& ranges,
                   std::string_view delimiter, std::size_t columns, std::size_t lineLimit,
                   unsigned threads, Pacer& pacer) {
    // As many sections as pieces of input, but never an empty one.
    GatherSections sections;
    const std::size_t count = std::min(ranges.size(), columns);
    for (std::size_t s = 0; s < count; ++s) {
        sections.first.push_back(columns / count * s + std::min(s, columns % count));
    }
    sections.columns = columns;
    std::vector<GatherRange> planned(ranges.size());
    std::atomic<bool> complete{true};
    RunPieces(ranges.size(), threads, pacer, [&](std::size_t range, Pacer& piecePacer) {
        GatherPlanner<Scan> planner(sections, lineLimit, planned[range]);
        if (!planner.Plan(lines, ranges[range], piecePacer)) {
            complete = false;
        }
    });
    if (!complete) {
        return {};
    }
    std::uint64_t fieldBytes = 0;
    std::uint64_t fields = 0;
    std::vector<std::uint64_t> offsets(count, 0);
    for (const GatherRange& range : planned) {
        fieldBytes += range.fieldBytes;
        fields += range.fields;
        for (std::size_t s = 1; s < count; ++s) {
            offsets[s] += range.bytesBefore[s] + range.fieldsBefore[s] * delimiter.size();
        }
    }
    for (std::size_t s = 1; s < count; ++s) {
        // Each output line before the section has one delimiter fewer than fields, and CR LF.
        offsets[s] += 2 * sections.first[s] - sections.first[s] * delimiter.size();
    }
    return {fieldBytes + (fields - columns) * delimiter.size() + 2 * columns,
            std::make_unique<GatherPlan<Scan>>(lines, std::move(sections), std::move(planned),
                                               std::move(offsets), delimiter, threads)};
}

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

std::size_t ScatterStride(std::size_t slice) { return slice + 2 * kWideCopy; }

// The largest slices that let `threads` threads stage `columns` output lines within `budget`,
// with fewer threads if need be; none (slice 0) when even one thread cannot.
ScatterStaging StagingWithin(std::size_t budget, std::size_t columns, unsigned threads) {
    for (unsigned t = threads; t >= 1; --t) {
        const std::size_t room = budget / t / columns;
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
                ScatterStaging staging)
        : lines_(lines),
          ranges_(std::move(ranges)),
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
            lines.emplace_back(buffer.data() + column * stride, staging_.slice, offsets[column]);
        }
        const Piece delimiter = delimiter_.Padded();
        // A plain pointer: stores through the staging could alias the vector's own members.
        Staging* const to = lines.data();
        ForEachField<Scan>(
            lines_, ranges_[range], columns, pacer,
            [=, &sink](bool firstLine, std::size_t column, const char* from, const char* end) {
                to[column].AppendField(firstLine ? kNoSeparator : delimiter,
                                       {from, Distance(from, end)}, sink);
            });
        const bool lastRange = range + 1 == ranges_.size();
        for (Staging& line : lines) {
            if (lastRange) {
                line.AppendLineEnd(sink);
            }
            line.Flush(sink);
        }
    }

    const TextLines& lines_;
    std::vector<Range> ranges_;
    Delimiter delimiter_;
    ScatterStaging staging_;
    std::vector<std::vector<std::uint64_t>> offsets_;  // per range and output line
};

template <class Scan>
Planned PlanScatter(const TextLines& lines, const std::vector<Range>& ranges,
                    std::string_view delimiter, std::size_t columns, const EngineLimits& limits,
                    unsigned threads, Pacer& pacer) {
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
                           [=](bool, std::size_t column, const char* start, const char* end) {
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
                                                      staging)};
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
    const WorkShare share = ShareFor(lines, limits);
    const std::vector<Range> ranges = SplitAtLines(lines, share.pieces, pacer);
    Planned planned;
    if (strategy != Strategy::Scatter) {
        const std::size_t fixed = share.threads * kStagingBytes;
        const std::size_t sections = std::min(ranges.size(), columns);
        std::size_t lineLimit = limits.memoryBudget > fixed
                                    ? (limits.memoryBudget - fixed) /
                                          GatherBytesPerLine(sections, share.threads) /
                                          ranges.size()
                                    : 0;
        if (strategy == Strategy::Automatic) {
            // Gather until the line count shows the file is too tall for it; what was planned
            // by then is small next to the rest.
            lineLimit = std::min(lineLimit, columns * kGatherLinesPerColumn / ranges.size() + 1);
        }
        planned =
            PlanGather<Scan>(lines, ranges, delimiter, columns, lineLimit, share.threads, pacer);
        if (!planned.plan && strategy == Strategy::Gather) {
            throw Failure("Out of memory");
        }
    }
    if (!planned.plan) {
        planned =
            PlanScatter<Scan>(lines, ranges, delimiter, columns, limits, share.threads, pacer);
    }
    return {planned.size, std::move(planned.plan), &lines};
}

template TransposedText Transpose<PortableScan>(const TextLines&, std::string_view, Strategy,
                                                Pacer&, const EngineLimits&);
#if defined(__SSE2__)
template TransposedText Transpose<Sse2Scan>(const TextLines&, std::string_view, Strategy, Pacer&,
                                            const EngineLimits&);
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
                              const YieldFunction& yield, const EngineLimits& limits) {
    Pacer pacer(yield);
    return detail::Transpose<FastScan>(lines, delimiter, detail::Strategy::Automatic, pacer,
                                       limits);
}

}  // namespace tabulon
