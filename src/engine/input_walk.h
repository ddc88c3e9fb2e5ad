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

// Cuts the input into `count` ranges of about equal size at line starts; the first holds the
// first line whole. Ranges may be empty.
std::vector<Range> SplitAtLines(const TextLines& lines, std::size_t count, Pacer& pacer);

// How many pieces of work an input is cut into, and how many threads do them.
struct WorkShare {
    std::size_t pieces = 1;
    unsigned threads = 1;
};

WorkShare ShareFor(const TextLines& lines, const EngineLimits& limits);

// Calls onField(column, start, end) for each field of `range` whose column is below `columns`,
// reading the range once from front to back.
template <class Scan, class OnField>
void ForEachField(const TextLines& lines, Range range, std::size_t columns, Pacer& pacer,
                  OnField&& onField) {
    const char* data = lines.Bytes().data();
    const char* lineStart = data + range.begin;
    const char* fieldStart = lineStart;
    std::size_t column = 0;
    InPieces(lines, range.begin, range.end, pacer, [&](std::size_t from, std::size_t to) {
        for (std::size_t at = from; at < to; at += kBlock) {
            std::uint64_t separators =
                WithinData(Scan::MatchesEither(data + at, ',', '\n'), to - at);
            for (; separators != 0; separators &= separators - 1) {
                const char* separator = data + at + LowestBit(separators);
                if (*separator == ',') {
                    if (column < columns) {
                        onField(column, fieldStart, separator);
                    }
                    ++column;
                    fieldStart = separator + 1;
                    continue;
                }
                const char* lineEnd = DropCarriageReturn(lineStart, separator);
                // An empty line has no fields at all, not one empty field.
                if (lineEnd != lineStart && column < columns) {
                    onField(column, fieldStart, lineEnd);
                }
                column = 0;
                lineStart = fieldStart = separator + 1;
            }
        }
        return true;
    });
    if (lineStart != data + range.end && column < columns) {
        onField(column, fieldStart, data + range.end);
    }
}

}  // namespace tabulon::detail
