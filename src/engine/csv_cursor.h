// Reading one standard CSV record's fields in order, for gather: each field as it is written.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/byte_scan.h"
#include "engine/csv_fields.h"
#include "engine/cursor_position.h"
#include "engine/staging.h"

namespace tabulon::detail {

// Where a thread rewrites the fields whose output differs from their bytes, one at a time.
struct CsvRewriting {
    explicit CsvRewriting(std::string_view outputDelimiter) : delimiter(outputDelimiter) {}

    std::string bytes;
    std::string_view delimiter;
};

// What reading a record's fields needs beside the cursor, as a value that a hot loop keeps in
// registers (in memory, every store of a field could change it).
struct CsvReading {
    char delimiterByte;  // DelimiterByte of the output delimiter
    CsvRewriting* rewriting;
};

// Reads one record's fields in order; past its last field, empty ones. A field that needs
// rewriting is given in the bytes of the rewriting it is read with, valid until the next field
// is read.
template <class Scan>
class CsvCursor : public CursorPosition {
public:
    using Reading = CsvReading;

    // Over [start, end); `clean` when no field there needs rewriting.
    CsvCursor(const char* start, const char* end, bool clean)
        : CursorPosition(start, end), clean_(clean) {}

    // The next field as it is written; kMayEnd when the record may have given its last field
    // already or give it now. Every other field ends at a separator outside quotes, found
    // without a look at the record's end.
    template <bool kMayEnd>
    [[gnu::always_inline]] std::string_view NextField(const CsvReading reading) {
        if constexpr (kMayEnd) {
            if (next_ > end_) {
                return {kEmptyField.data(), 0};
            }
            return FieldFrom(next_, reading);
        }
        if (clean_) {
            return PlainField(reading);
        }
        if (ends_ != 0) [[likely]] {
            return TakeEnd();
        }
        return FieldFromBlock(reading);
    }

private:
    // The next field of a record without quotes or delimiter bytes, read as a plain line's: it
    // ends at the first separator of one short read, which costs less than reading a block's
    // ends while no field needs its quotes judged.
    [[gnu::always_inline]] std::string_view PlainField(const CsvReading reading) {
        const std::uint64_t separators = Scan::MatchesShort(next_, Scan::kSeparator);
        if (separators == 0) [[unlikely]] {
            return FieldFrom(next_, reading);
        }
        const unsigned position = LowestBit(separators);
        const std::string_view field(next_, position);
        next_ += position + 1;
        return field;
    }

    // The next field, which ends at ends_'s lowest bit.
    [[gnu::always_inline]] std::string_view TakeEnd() {
        const unsigned position = LowestBit(ends_);
        const std::string_view field(next_, position);
        next_ += position + 1;
        ends_ = ends_ >> position >> 1;
        return field;
    }

    // The next field, with the ends of those after it found from one read of the 64 bytes it
    // starts; a field not written as it stands or longer than them found on its own.
    [[gnu::noinline]] std::string_view FieldFromBlock(const CsvReading reading) {
        if (next_ >= end_) [[unlikely]] {
            return FieldFrom(next_, reading);
        }
        // This record's next read starts about a block further on, long after the other
        // records had their turn: fetching it now hides the wait where records are few.
        __builtin_prefetch(next_ + kBlock);
        __builtin_prefetch(next_ + 2 * kBlock);
        ends_ = EndsFrom(next_, reading.delimiterByte);
        return ends_ != 0 ? TakeEnd() : ShortField(next_, reading);
    }

    // The separators that end fields within the 64 bytes from `from`, a field's start before the
    // record's end: each field's, up to the first that is not written as it stands or does not
    // end there. Such a field holds no quote and no delimiter's first byte, or is in quotes that
    // its value needs (it holds that byte) with none between them, its closing quote right
    // before its separator.
    std::uint64_t EndsFrom(const char* from, char delimiterByte) const {
        const std::uint64_t quotes = Scan::Matches(from, '"');
        const std::uint64_t separators = Scan::Matches(from, Scan::kSeparator);
        // The separator is the delimiter's first byte within quotes; outside them it ends the
        // field.
        const bool separatorQuotes = delimiterByte == Scan::kSeparator;
        const std::uint64_t delimiters = separatorQuotes ? 0 : Scan::Matches(from, delimiterByte);
        const std::uint64_t inside = PrefixXor(quotes);
        const std::uint64_t ends = separators & ~inside;
        const std::uint64_t opening = quotes & inside;
        const std::uint64_t closing = quotes & ~inside;
        const std::uint64_t quoting = (separatorQuotes ? separators : delimiters) & inside;
        const std::uint64_t unneeded = UnneededQuotes(inside, quoting, opening, closing);
        const std::uint64_t odd = (opening & ~((ends << 1) | 1)) | (closing & ~(ends >> 1)) |
                                  (delimiters & ~inside) | unneeded;
        std::uint64_t kept = odd != 0 ? ends & LowBits(LowestBit(odd)) : ends;
        // The record's own separators only, even where another program changed the file since
        // it was planned.
        if (Distance(from, end_) < kBlock) {
            kept &= LowBits(Distance(from, end_));
        }
        return kept;
    }

    // A short field, in quotes or not, found from one read of its first bytes: it ends at its
    // first separator, one in quotes at the separator right after its closing quote.
    std::string_view ShortField(const char* from, const CsvReading reading) {
        const std::uint64_t separators = Scan::MatchesShort(from, Scan::kSeparator);
        const std::uint64_t quotes = Scan::MatchesShort(from, '"');
        const std::uint64_t marked = quotes | Scan::MatchesShort(from, reading.delimiterByte);
        const bool opens = (quotes & 1) != 0;
        const std::uint64_t later = quotes & ~std::uint64_t{1};
        const std::uint64_t closing = later & (0 - later);
        const std::uint64_t endBit =
            opens ? (closing << 1) & separators : separators & (0 - separators);
        if (endBit == 0) {
            return FieldFrom(from, reading);
        }
        const unsigned position = LowestBit(endBit);
        const std::uint64_t before = LowBits(position);
        // As it is: a field without quotes or the delimiter's first byte, or one in quotes that
        // holds that byte (no quote lies between its own).
        const bool asItIs =
            opens ? (marked & before & ~(closing | 1)) != 0 : (marked & before) == 0;
        next_ = from + position + 1;
        return asItIs ? std::string_view{from, position} : Rewritten({from, position}, reading);
    }

    // The field from `from` on, found a byte at a time: a long one, one with quotes within, or
    // one that may end its record. A field never ends before it starts: where a record's
    // separators changed since it was planned (another program rewrote the file), a cursor that
    // ran past the record's end goes back to it and gives empty fields from there.
    [[gnu::noinline]] std::string_view FieldFrom(const char* from, const CsvReading reading) {
        if (from >= end_) {
            next_ = end_ + 1;
            return {end_, 0};
        }
        if (*from == '"') {
            const char* fieldEnd = QuotedFieldEnd(from);
            next_ = fieldEnd + 1;
            return Rewritten({from, Distance(from, fieldEnd)}, reading);
        }
        const char delimiterByte = reading.delimiterByte;
        const char* fieldEnd = std::find(from, end_, Scan::kSeparator);
        next_ = fieldEnd + 1;
        const std::string_view raw(from, Distance(from, fieldEnd));
        const bool marked = std::any_of(raw.begin(), raw.end(), [delimiterByte](char byte) {
            return byte == '"' || byte == delimiterByte;
        });
        return marked ? Rewritten(raw, reading) : raw;
    }

    // The end of the field that opens with a quote at `from`: past its closing quote (a doubled
    // quote closes nothing), at the next separator.
    const char* QuotedFieldEnd(const char* from) const {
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
    [[gnu::noinline]] static std::string_view Rewritten(std::string_view raw,
                                                        const CsvReading reading) {
        if (WrittenAsItIs<Scan>(raw, reading.delimiterByte)) {
            return raw;
        }
        std::string& bytes = reading.rewriting->bytes;
        if (bytes.size() < 2 * raw.size() + 2 + kWideCopy) {
            bytes.resize(2 * raw.size() + 2 + kWideCopy);
        }
        const char* end = PutCsvOutput(bytes.data(), raw, reading.rewriting->delimiter);
        return {bytes.data(), Distance(bytes.data(), end)};
    }

    // Where fields after the next one's start end (bits of its 64-byte block), as far as they
    // are known to be written as they stand.
    std::uint64_t ends_ = 0;
    bool clean_;
};

}  // namespace tabulon::detail
