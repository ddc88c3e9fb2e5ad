// Where a cursor over one line's or one record's fields stands, and the fetching ahead of it
// that the plain and the standard CSV cursors share.
#pragma once

#include <cstddef>

#include "engine/byte_scan.h"

namespace tabulon::detail {

class CursorPosition {
public:
    bool Finished() const { return next_ > end_; }
    // The next field is read only after every other line had its turn, long out of the
    // nearest cache by then: fetching it a few lines ahead hides the wait, and fetching the
    // cache line after it readies the line's next fields.
    void FetchAhead() const {
        __builtin_prefetch(next_);
        __builtin_prefetch(next_ + kBlock);
    }
    // The same for the next `bytes` bytes, where several fields are read at once.
    void FetchAhead(std::size_t bytes) const {
        for (const char* block = AlignDown(next_); block < next_ + bytes; block += kBlock) {
            __builtin_prefetch(block);
        }
    }

protected:
    // Over [start, end).
    CursorPosition(const char* start, const char* end) : next_(start), end_(end) {}

    const char* next_;
    const char* end_;
};

}  // namespace tabulon::detail
