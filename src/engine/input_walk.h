// Walking the input: a piece at a time with the pacer, cut at line starts into ranges for
// threads, and field by field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/byte_scan.h"
#include "engine/text_lines.h"
#include "engine/transpose.h"
#include "platform/pacer.h"

namespace tabulon::detail {

// Input is read a piece this large at a time: brought in from the disk, scanned, and then the
// pacer may yield. Small enough to read in a few milliseconds even from a slow disk.
inline constexpr std::size_t kInputPiece = std::size_t{1} << 20;

inline const char* DropCarriageReturn(const char* lineStart, const char* lineFeed) {
    return lineFeed != lineStart && lineFeed[-1] == '\r' ? lineFeed - 1 : lineFeed;
}

// A part of the input that starts at a line's start; the parts of one input follow each other.
struct Range {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Whether a walk brings each piece of input into memory before it reads it. A walk over pages
// that an earlier walk brought in reads them as they are: asking for them again costs the kernel
// a visit to every page, and one that was dropped since comes back as it is read, a piece's worth
// at most before the next yield.
enum class Pages { BringIn, AlreadyIn };

// Calls scan(from, to) on [begin, end) a piece at a time, bringing each piece in first and
// recording it with the pacer after, so no step waits long for the disk or holds the window.
// Pieces start on block boundaries counted from `begin`; stops early when scan returns false.
template <Pages kPages = Pages::BringIn, class ScanPiece>
bool InPieces(const TextLines& lines, std::size_t begin, std::size_t end, Pacer& pacer,
              ScanPiece&& scan) {
    for (std::size_t at = begin; at < end; at += kInputPiece) {
        const std::size_t to = std::min(end, at + kInputPiece);
        if constexpr (kPages == Pages::BringIn) {
            lines.Prefetch(at, to - at);
        }
        const bool more = scan(at, to);
        pacer.Tick(to - at);
        if (!more) {
            return false;
        }
    }
    return true;
}

// The first line's end (its line feed, or the end of the text) and its number of separators.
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
            commas += static_cast<std::size_t>(CountBits(
                WithinData(Scan::Matches(data + at, Scan::kSeparator), to - at) & before));
            if (lineFeeds != 0) {
                end = at + LowestBit(lineFeeds);
                return false;
            }
        }
        return true;
    });
    return {end, commas};
}

// Cuts the input into `count` ranges of about equal size at line starts; the first holds the
// first line whole. Ranges may be empty.
std::vector<Range> SplitAtLines(const TextLines& lines, std::size_t count, Pacer& pacer);

// How many pieces of work an input is cut into, and how many threads do them.
struct WorkShare {
    std::size_t pieces = 1;
    unsigned threads = 1;
};

// For an input whose first line has `columns` fields.
WorkShare ShareFor(const TextLines& lines, std::size_t columns, const EngineLimits& limits);

// The output lines [first, first + count), whose fields a walk passes on.
struct ColumnWindow {
    std::size_t first = 0;
    std::size_t count = 0;
};

// Where a walk over fields stands between two pieces of input. Columns count from the window's
// first, so those before it wrap around to numbers past its end.
struct FieldWalk {
    const char* lineStart;
    const char* fieldStart;
    std::size_t column;
};

// What a walk over fields does at the end of each line with fields: nothing, unless it notes the
// count.
struct IgnoreLineEnds {
    void operator()(std::size_t /*fields*/) const {}
};

// Calls onField(column, start, end) for each field that ends in [from, to) and lies in `window`,
// with its column counted from the window's first, and onLineEnd(fields) at the end of each line
// with fields. The walk's state comes in and goes out by value, so the loop keeps it in
// registers: bytes that onField stores could otherwise be where it lives.
template <class Scan, class OnField, class OnLineEnd = IgnoreLineEnds>
FieldWalk WalkPiece(const char* from, const char* to, ColumnWindow window, FieldWalk walk,
                    OnField onField, OnLineEnd onLineEnd = {}) {
    const char* lineStart = walk.lineStart;
    const char* fieldStart = walk.fieldStart;
    std::size_t column = walk.column;
    // A line's first column, counted from the window's: one comparison then tells a field in
    // the window from one before or after it.
    const std::size_t lineOpening = 0 - window.first;
    const std::size_t columns = window.count;
    for (const char* block = from; block < to; block += kBlock) {
        std::uint64_t separators =
            WithinData(Scan::MatchesEither(block, Scan::kSeparator, '\n'), Distance(block, to));
        for (; separators != 0; separators &= separators - 1) {
            const char* separator = block + LowestBit(separators);
            if (*separator == Scan::kSeparator) {
                if (column < columns) {
                    onField(column, fieldStart, separator);
                }
                ++column;
                fieldStart = separator + 1;
                continue;
            }
            const char* lineEnd = DropCarriageReturn(lineStart, separator);
            // An empty line has no fields at all, not one empty field.
            if (lineEnd != lineStart) {
                if (column < columns) {
                    onField(column, fieldStart, lineEnd);
                }
                onLineEnd(column - lineOpening + 1);
            }
            column = lineOpening;
            lineStart = fieldStart = separator + 1;
        }
    }
    return {lineStart, fieldStart, column};
}

// Calls onField(column, start, end) for each field of `range` in `window`, its column counted
// from the window's first, and onLineEnd(fields) at the end of each line with fields, reading the
// range once from front to back. Both are copied into the loop, so they should hold what they
// use by value.
template <class Scan, Pages kPages = Pages::BringIn, class OnField,
          class OnLineEnd = IgnoreLineEnds>
void ForEachField(const TextLines& lines, Range range, ColumnWindow window, Pacer& pacer,
                  const OnField& onField, const OnLineEnd& onLineEnd = {}) {
    const char* data = lines.Bytes().data();
    FieldWalk walk{data + range.begin, data + range.begin, 0 - window.first};
    InPieces<kPages>(lines, range.begin, range.end, pacer, [&](std::size_t from, std::size_t to) {
        walk = WalkPiece<Scan>(data + from, data + to, window, walk, onField, onLineEnd);
        return true;
    });
    if (walk.lineStart != data + range.end) {
        if (walk.column < window.count) {
            onField(walk.column, walk.fieldStart, data + range.end);
        }
        onLineEnd(walk.column + window.first + 1);
    }
}

}  // namespace tabulon::detail
