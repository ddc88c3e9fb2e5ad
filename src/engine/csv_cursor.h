// Reading one standard CSV record's fields in order, for gather: each field as it is written.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/byte_scan.h"
#include "engine/csv_fields.h"
#include "engine/staging.h"

namespace tabulon::detail {

// Where a thread rewrites the fields whose output differs from their bytes, one at a time.
struct CsvRewriting {
    explicit CsvRewriting(std::string_view outputDelimiter)
        : delimiter(outputDelimiter), delimiterByte(DelimiterByte(outputDelimiter)) {}

    std::string bytes;
    std::string_view delimiter;
    char delimiterByte;
};

// Reads one record's fields in order; past its last field, empty ones. A field that needs
// rewriting is given in its rewriting's bytes, valid until the next field is read.
template <class Scan>
class CsvCursor {
public:
    CsvCursor(const char* start, const char* end, CsvRewriting* rewriting)
        : next_(start), end_(end), rewriting_(rewriting) {}

    // The next field as it is written; kMayEnd when the record may have given its last field
    // already or give it now. Every other field ends at a separator outside quotes, found
    // without a look at the record's end.
    template <bool kMayEnd>
    [[gnu::always_inline]] std::string_view NextField() {
        if constexpr (kMayEnd) {
            if (next_ > end_) {
                return {kEmptyField.data(), 0};
            }
        }
        const char* from = next_;
        if ((!kMayEnd || from < end_) && *from == '"') [[unlikely]] {
            const char* fieldEnd = QuotedFieldEnd(from);
            next_ = fieldEnd + 1;
            return Rewritten({from, Distance(from, fieldEnd)});
        }
        const char delimiterByte = rewriting_->delimiterByte;
        const std::uint64_t separators = Scan::MatchesShort(from, Scan::kSeparator);
        const std::uint64_t marked =
            Scan::MatchesShort(from, '"') | Scan::MatchesShort(from, delimiterByte);
        const char* fieldEnd = separators != 0 ? from + LowestBit(separators)
                                               : std::find(from + kShort, end_, Scan::kSeparator);
        if constexpr (kMayEnd) {
            fieldEnd = std::min(fieldEnd, end_);
        }
        const std::size_t length = Distance(from, fieldEnd);
        const bool dirty = length <= kShort
                               ? (marked & LowBits(length)) != 0
                               : std::any_of(from, fieldEnd, [delimiterByte](char byte) {
                                     return byte == '"' || byte == delimiterByte;
                                 });
        // Stored after the field's bytes are read, which a store through a char pointer could
        // otherwise change.
        next_ = fieldEnd + 1;
        if (!dirty) [[likely]] {
            return {from, length};
        }
        return Rewritten({from, length});
    }

    bool Finished() const { return next_ > end_; }
    void FetchAhead() const {
        __builtin_prefetch(next_);
        __builtin_prefetch(next_ + kBlock);
    }
    void FetchAhead(std::size_t bytes) const {
        for (const char* block = AlignDown(next_); block < next_ + bytes; block += kBlock) {
            __builtin_prefetch(block);
        }
    }

private:
    // The end of the field that opens with a quote at `from`: past its closing quote (a doubled
    // quote closes nothing), at the next separator. Most such fields are short, their closing
    // quote right before the separator: found among the bytes one short scan reads.
    const char* QuotedFieldEnd(const char* from) const {
        const std::uint64_t quotes = Scan::MatchesShort(from + 1, '"');
        if (quotes != 0) {
            const unsigned closing = LowestBit(quotes);
            const char* after = from + 2 + closing;
            if (after < end_ && *after == Scan::kSeparator) {
                return after;
            }
        }
        const char* at = from + 1;
        while (at < end_) {
            if (*at != '"') {
                ++at;
            } else if (at + 1 < end_ && at[1] == '"') {
                at += 2;
            } else {
                ++at;
                break;
            }
        }
        return std::find(at, end_, Scan::kSeparator);
    }

    // The output of a field whose bytes may differ from it: they themselves where the field is
    // in quotes that its value needs, else its value rewritten.
    [[gnu::noinline]] std::string_view Rewritten(std::string_view raw) const {
        if (WrittenAsItIs<Scan>(raw, rewriting_->delimiterByte)) {
            return raw;
        }
        std::string& bytes = rewriting_->bytes;
        if (bytes.size() < 2 * raw.size() + 2 + kWideCopy) {
            bytes.resize(2 * raw.size() + 2 + kWideCopy);
        }
        const char* end = PutCsvOutput(bytes.data(), raw, rewriting_->delimiter);
        return {bytes.data(), Distance(bytes.data(), end)};
    }

    const char* next_;
    const char* end_;
    CsvRewriting* rewriting_;
};

}  // namespace tabulon::detail
