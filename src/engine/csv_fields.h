// Standard CSV reading: records and fields found with their quoting, and a field's value written
// back with the least quoting the output delimiter needs.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/byte_scan.h"

namespace tabulon::detail {

// Where a walk over CSV text stands after a byte.
enum class CsvState : std::uint8_t {
    RecordStart,    // at a record's first byte
    AfterCr,        // after a CR that ended a record: an LF here belongs to it
    FieldStart,     // after a separator
    Unquoted,       // in a field that did not start with a quote: quotes are ordinary
    Quoted,         // within a field's quotes
    QuoteInQuoted,  // after a quote within quotes: it closes them unless another follows
};

// What the rest of the engine needs of a field as read: its bytes in the input, quotes and all,
// and whether its value or its output differs from them ("dirty": it starts with a quote, or
// holds a quote or the output delimiter's first byte).
struct CsvFieldBytes {
    const char* start;
    const char* end;
    bool dirty;
};

// The byte whose presence in a field's value makes it quoted on output beside quotes and line
// breaks: the delimiter's first; a quote for an empty delimiter, which adds none.
inline char DelimiterByte(std::string_view delimiter) {
    return delimiter.empty() ? '"' : delimiter.front();
}

// The value of a field whose input bytes are `raw`: a field that starts with a quote loses its
// enclosing quotes and reads a doubled quote within them as one; bytes after the closing quote
// are part of it. Any other field is its bytes.
std::string CsvValue(std::string_view raw);

// How the value of `raw` is written before `delimiter`: in double quotes, inner quotes doubled,
// when it holds the delimiter's first byte, a quote, a CR or an LF; as it is otherwise.
std::string CsvOutput(std::string_view raw, std::string_view delimiter);
// Whether it is `raw` itself: a field in quotes to its end whose value needs them.
bool WrittenAsItIs(std::string_view raw, char delimiterByte);
// The same, found a few bytes at a time for a field of up to kShort bytes, whose bytes and those
// after it are readable as far.
template <class Scan>
bool WrittenAsItIs(std::string_view raw, char delimiterByte) {
    const std::size_t size = raw.size();
    if (size > kShort || size < 2) {
        return WrittenAsItIs(raw, delimiterByte);
    }
    const std::uint64_t within = LowBits(size - 1) & ~std::uint64_t{1};
    const std::uint64_t quotes = Scan::MatchesShort(raw.data(), '"');
    if ((quotes & within) != 0) {
        return WrittenAsItIs(raw, delimiterByte);  // doubled quotes, or one that closes early
    }
    const std::uint64_t needsQuotes = Scan::MatchesShort(raw.data(), '\r') |
                                      Scan::MatchesShort(raw.data(), '\n') |
                                      Scan::MatchesShort(raw.data(), delimiterByte);
    return raw.front() == '"' && raw.back() == '"' && (needsQuotes & within) != 0;
}

// Its size, found without making it.
std::size_t CsvOutputSize(std::string_view raw, std::string_view delimiter);
// Writes it at `to`, which has room for 2 * raw.size() + 2 bytes, and returns its end.
char* PutCsvOutput(char* to, std::string_view raw, std::string_view delimiter);

// The number of the line (from 1) that holds `offset`, with lines ending at CR LF, LF or CR.
std::size_t LineNumberAt(std::string_view text, std::size_t offset);

// The failure's description for a quoted field that opened at `offset` of `text` and is still
// open at its end.
std::string UnclosedQuoteDescription(std::string_view text, std::size_t offset);

// The walk over the records of a stretch of CSV text, resumable between pieces. It starts at a
// record's start; onField(column, field) is called for each field of a record and
// onRecordEnd(fields, end, next) at each record's end, with where its last field ends (its line
// break, or the text's end) and where the next record starts.
class CsvWalk {
public:
    // Starts at `start` of `text`. A record that starts after a CR may start with the LF that
    // completes the CR LF before it.
    CsvWalk(std::string_view text, std::size_t start, char separator, char delimiterByte)
        : fieldStart_(text.data() + start),
          separator_(separator),
          delimiterByte_(delimiterByte),
          state_(start > 0 && text[start - 1] == '\r' ? CsvState::AfterCr : CsvState::RecordStart) {
    }

    // Walks [from, to) a block of 64 bytes at a time: the quotes' positions turned into those
    // within quotes by a prefix XOR, so the separators and line breaks outside them are found
    // as in plain text. A block whose quotes are not where well-formed CSV has them (a quote
    // within an unquoted field, bytes after a closing quote) is walked a byte at a time.
    // The callbacks are copied for the walk, so what they hold by value stays in registers
    // however the fields are stored: they keep what they change by reference.
    template <class Scan, class OnField, class OnRecordEnd>
    void Walk(const char* from, const char* to, const OnField& onField,
              const OnRecordEnd& onRecordEnd) {
        OnField field = onField;
        OnRecordEnd recordEnd = onRecordEnd;
        for (const char* block = from; block < to; block += kBlock) {
            __builtin_prefetch(block + kPrefetchAhead);
            if (!WalkBlock<Scan>(block, to, field, recordEnd)) {
                WalkBytes(block, std::min(to, block + kBlock), field, recordEnd);
            }
        }
    }

    // The same a byte at a time.
    template <class OnField, class OnRecordEnd>
    void WalkBytes(const char* from, const char* to, OnField& onField, OnRecordEnd& onRecordEnd) {
        for (const char* at = from; at < to; ++at) {
            const char byte = *at;
            switch (state_) {
                case CsvState::AfterCr:
                    if (byte == '\n') {
                        state_ = CsvState::RecordStart;
                        fieldStart_ = at + 1;
                        break;
                    }
                    [[fallthrough]];
                case CsvState::RecordStart:
                case CsvState::FieldStart:
                    if (byte == '"') {
                        state_ = CsvState::Quoted;
                        dirty_ = true;
                    } else if (byte == separator_ || byte == '\n' || byte == '\r') {
                        EndField(at, onField, onRecordEnd);
                    } else {
                        state_ = CsvState::Unquoted;
                        dirty_ = byte == delimiterByte_;
                    }
                    break;
                case CsvState::Unquoted:
                    if (byte == separator_ || byte == '\n' || byte == '\r') {
                        EndField(at, onField, onRecordEnd);
                    } else if (byte == '"' || byte == delimiterByte_) {
                        dirty_ = true;
                    }
                    break;
                case CsvState::Quoted:
                    if (byte == '"') {
                        state_ = CsvState::QuoteInQuoted;
                    }
                    break;
                case CsvState::QuoteInQuoted:
                    if (byte == '"') {
                        state_ = CsvState::Quoted;
                    } else if (byte == separator_ || byte == '\n' || byte == '\r') {
                        EndField(at, onField, onRecordEnd);
                    } else {
                        state_ = CsvState::Unquoted;
                    }
                    break;
            }
        }
    }

    // From now on, the fields of columns below `column` are passed on only when dirty, and may
    // be left out when written as they are (in quotes their value needs): a walk that needs
    // only some columns' fields counts the others' separators a block at a time.
    void SkipCleanFieldsBelow(std::size_t column) { passFrom_ = column; }

    // Ends the walk at `end`, the end of the text: a last record without a line break ends
    // there. False when a quoted field is still open; FieldOpened() tells where.
    template <class OnField, class OnRecordEnd>
    bool Finish(const char* end, OnField& onField, OnRecordEnd& onRecordEnd) {
        if (state_ == CsvState::Quoted) {
            return false;
        }
        if (!BetweenRecords()) {
            if (dirty_ || column_ >= passFrom_) {
                onField(column_, CsvFieldBytes{fieldStart_, end, dirty_});
            }
            ++column_;
            EndRecord(end, end, onRecordEnd);
        }
        return true;
    }

    // True when the walk stands between records, as a stretch that ends where a record starts
    // leaves it.
    bool BetweenRecords() const {
        return state_ == CsvState::RecordStart || state_ == CsvState::AfterCr;
    }
    // Where the field under way opened.
    const char* FieldOpened() const { return fieldStart_; }
    // True when the walk left out a field of the record under way that holds quotes or the
    // delimiter's first byte, as it is written as it is; read at its end, before it is reset.
    bool LeftOutMarkedFields() const { return leftOutMarked_; }

private:
    // How far ahead of the block it walks the walk asks for the text. A block's masks take long
    // enough that few reads are under way at once, and the processor's own prefetching stops at
    // every page's end: asked for this early, the text is there when the walk comes to it.
    static constexpr std::size_t kPrefetchAhead = 16 * kBlock;

    // Walks the block at `block` of [block, to) by its masks; false, having walked nothing, when
    // a quote stands where only the byte walk reads it right.
    template <class Scan, class OnField, class OnRecordEnd>
    [[gnu::always_inline]] bool WalkBlock(const char* block, const char* to, OnField& onField,
                                          OnRecordEnd& onRecordEnd) {
        const std::size_t left = Distance(block, to);
        std::uint64_t masks[4];
        Scan::MatchesEach(block, {'"', separator_, '\n', '\r'}, masks);
        const std::uint64_t quotes = WithinData(masks[0], left);
        const std::uint64_t separators = WithinData(masks[1], left);
        const std::uint64_t lineFeeds = WithinData(masks[2], left);
        const std::uint64_t returns = WithinData(masks[3], left);
        // Outside quotes, a byte that ends fields cannot stand in one.
        const bool delimiterEnds = delimiterByte_ == '"' || delimiterByte_ == separator_ ||
                                   delimiterByte_ == '\n' || delimiterByte_ == '\r';
        const std::uint64_t delimiters =
            delimiterEnds ? 0 : WithinData(Scan::Matches(block, delimiterByte_), left);
        if ((quotes | returns | delimiters) == 0 && state_ != CsvState::Quoted &&
            state_ != CsvState::QuoteInQuoted && state_ != CsvState::AfterCr) [[likely]] {
            WalkPlainBlock(block, std::min(left, kBlock), separators, lineFeeds, onField,
                           onRecordEnd);
            return true;
        }
        const bool atFieldStart = BetweenRecords() || state_ == CsvState::FieldStart;
        std::uint64_t inside = PrefixXor(quotes);
        if (state_ == CsvState::Quoted) {
            inside = ~inside;
        }
        inside = WithinData(inside, left);
        const std::uint64_t breaks = lineFeeds | returns;
        const std::uint64_t structural = (separators | breaks) & ~inside;
        if (quotes != 0 || state_ == CsvState::QuoteInQuoted) {
            // A quote opens at a field's start or right after a closing one (a doubled quote),
            // and closes right before a separator, a line break or another quote.
            const std::uint64_t opening = quotes & inside;
            const std::uint64_t closing = quotes & ~inside;
            const std::uint64_t fieldStarts = (structural << 1) | std::uint64_t{atFieldStart};
            const std::uint64_t afterClosing =
                (closing << 1) | std::uint64_t{state_ == CsvState::QuoteInQuoted};
            std::uint64_t closingFollowed = (quotes | separators | breaks) >> 1;
            if (left > kBlock) {
                const char next = block[kBlock];
                closingFollowed |=
                    std::uint64_t{next == '"' || next == separator_ || next == '\n' || next == '\r'}
                    << (kBlock - 1);
            }
            // A closing quote at the end of the block before is followed by this block's first.
            const bool followedBefore =
                state_ != CsvState::QuoteInQuoted || ((quotes | separators | breaks) & 1) != 0;
            if ((opening & ~(fieldStarts | afterClosing)) != 0 ||
                (closing & ~closingFollowed) != 0 || !followedBefore) {
                return false;
            }
        }
        const std::uint64_t marked = quotes | delimiters;
        // The walk's state in locals, which stores through the callbacks cannot change.
        const char* fieldStart = fieldStart_;
        std::size_t column = column_;
        bool dirty = dirty_;
        const bool afterReturn = state_ == CsvState::AfterCr;
        const unsigned fields = CountBits(structural);
        if ((structural & breaks) == 0 && passFrom_ > column && passFrom_ - column >= fields) {
            // Only separators, each ending a field the walk passes on only when dirty and not
            // written as it is: the fields to pass on are found from the masks, a field's column
            // counted only when it is passed on.
            std::uint64_t rest = structural;
            // No record ends here: every mark is the record's under way.
            leftOutMarked_ = leftOutMarked_ || marked != 0;
            if (dirty && structural != 0) {
                // The field under way from the block before ends at the first separator.
                const unsigned position = LowestBit(structural);
                onField(column, CsvFieldBytes{fieldStart, block + position, true});
                rest &= rest - 1;
                dirty = false;
            }
            const std::uint64_t opening = quotes & inside;
            const std::uint64_t closing = quotes & ~inside;
            // What makes a value need quotes; the delimiter byte only within quotes when it is
            // the separator.
            const std::uint64_t quoting =
                ((delimiterByte_ == separator_ ? separators : delimiters) | breaks) & inside;
            const std::uint64_t unneeded = UnneededQuotes(inside, quoting, opening, closing);
            // Bytes that make the field that holds them be rewritten: a delimiter byte outside
            // quotes, a closing quote not right before a separator (a doubled quote), quotes
            // that no byte needs.
            const std::uint64_t rewritten =
                (delimiters & ~inside) | (closing & ~(structural >> 1)) | unneeded;
            // Each such byte carries to the separator that ends its field, which is passed on
            // unless it was already.
            for (std::uint64_t ends = (~structural + rewritten) & rest; ends != 0;
                 ends &= ends - 1) {
                const unsigned position = LowestBit(ends);
                const std::uint64_t earlier = structural & LowBits(position);
                const char* start =
                    earlier != 0
                        ? block + (kBlock - static_cast<unsigned>(__builtin_clzll(earlier)))
                        : fieldStart;
                onField(column + CountBits(earlier), CsvFieldBytes{start, block + position, true});
            }
            column += fields;
            if (structural != 0) {
                fieldStart = block + (kBlock - static_cast<unsigned>(__builtin_clzll(structural)));
            }
        } else {
            // A line feed right after a CR belongs to the record that the CR ended.
            const std::uint64_t swallowed =
                lineFeeds & ((returns << 1) | std::uint64_t{afterReturn});
            // The ends of the fields that hold a marked byte: each carries to its field's end.
            const std::uint64_t markedEnds = (~structural + marked) & structural;
            for (std::uint64_t bits = structural; bits != 0; bits &= bits - 1) {
                const unsigned position = LowestBit(bits);
                const std::uint64_t bit = bits & (0 - bits);
                const char* at = block + position;
                if ((swallowed & bit) == 0) {
                    dirty = dirty || (markedEnds & bit) != 0;
                    const bool separator = (separators & bit) != 0;
                    // A line break that opens a record ends it with no field at all.
                    if (separator || column != 0 || fieldStart != at) {
                        if (dirty || column >= passFrom_) {
                            onField(column, CsvFieldBytes{fieldStart, at, dirty});
                        }
                        ++column;
                    }
                    if (!separator) {
                        onRecordEnd(column, at, at + 1);
                        column = 0;
                        leftOutMarked_ = false;
                    }
                    dirty = false;
                }
                fieldStart = at + 1;
            }
        }
        fieldStart_ = fieldStart;
        column_ = column;
        dirty_ = dirty;
        // The state after the block's last byte, for the next block or the byte walk.
        const std::size_t count = std::min(left, kBlock);
        const std::uint64_t last = std::uint64_t{1} << (count - 1);
        const char* end = block + count;
        if ((inside & last) != 0) {
            state_ = CsvState::Quoted;
        } else if ((quotes & last) != 0) {
            state_ = CsvState::QuoteInQuoted;
        } else if ((structural & last) != 0) {
            state_ = (returns & last) != 0      ? CsvState::AfterCr
                     : (separators & last) != 0 ? CsvState::FieldStart
                                                : CsvState::RecordStart;
        } else {
            state_ = CsvState::Unquoted;
        }
        if (fieldStart_ < end) {
            const std::size_t from = fieldStart_ > block ? Distance(block, fieldStart_) : 0;
            dirty_ = dirty_ || (marked & ~LowBits(from)) != 0;
        }
        return true;
    }

    // The walk of a block without quotes, CRs or delimiter bytes, outside quotes: its fields
    // end at separators and line feeds, as in plain text, and need no rewriting.
    template <class OnField, class OnRecordEnd>
    [[gnu::always_inline]] void WalkPlainBlock(const char* block, std::size_t count,
                                               std::uint64_t separators, std::uint64_t lineFeeds,
                                               OnField& onField, OnRecordEnd& onRecordEnd) {
        const char* fieldStart = fieldStart_;
        std::size_t column = column_;
        bool dirty = dirty_;
        if (lineFeeds == 0 && !dirty && separators != 0 && passFrom_ > column &&
            passFrom_ - column >= CountBits(separators)) {
            // Only clean fields the walk need not pass on end here: they are counted.
            column += CountBits(separators);
            fieldStart = block + (kBlock - static_cast<unsigned>(__builtin_clzll(separators)));
        } else {
            for (std::uint64_t bits = separators | lineFeeds; bits != 0; bits &= bits - 1) {
                const char* at = block + LowestBit(bits);
                if (*at == separator_) {
                    if (dirty || column >= passFrom_) {
                        onField(column, CsvFieldBytes{fieldStart, at, dirty});
                    }
                    ++column;
                } else {
                    if (column != 0 || fieldStart != at) {
                        if (dirty || column >= passFrom_) {
                            onField(column, CsvFieldBytes{fieldStart, at, dirty});
                        }
                        ++column;
                    }
                    onRecordEnd(column, at, at + 1);
                    column = 0;
                    leftOutMarked_ = false;
                }
                dirty = false;
                fieldStart = at + 1;
            }
        }
        // Any other last byte is within a field.
        const char last = block[count - 1];
        state_ = last == separator_ ? CsvState::FieldStart
                 : last == '\n'     ? CsvState::RecordStart
                                    : CsvState::Unquoted;
        fieldStart_ = fieldStart;
        column_ = column;
        dirty_ = dirty;
    }

    // The field under way ends at `at`, a separator or a line break. A line break that opens a
    // record ends it with no field at all.
    template <class OnField, class OnRecordEnd>
    void EndField(const char* at, OnField& onField, OnRecordEnd& onRecordEnd) {
        const bool separator = *at == separator_;
        if (separator || !BetweenRecords()) {
            if (dirty_ || column_ >= passFrom_) {
                onField(column_, CsvFieldBytes{fieldStart_, at, dirty_});
            }
            ++column_;
        }
        dirty_ = false;
        fieldStart_ = at + 1;
        if (separator) {
            state_ = CsvState::FieldStart;
            return;
        }
        EndRecord(at, at + 1, onRecordEnd);
        state_ = *at == '\r' ? CsvState::AfterCr : CsvState::RecordStart;
    }

    template <class OnRecordEnd>
    void EndRecord(const char* end, const char* next, OnRecordEnd& onRecordEnd) {
        onRecordEnd(column_, end, next);
        leftOutMarked_ = false;
        column_ = 0;
        fieldStart_ = next;
    }

    const char* fieldStart_;
    std::size_t column_ = 0;
    std::size_t passFrom_ = 0;
    char separator_;
    char delimiterByte_;
    CsvState state_;
    bool dirty_ = false;
    bool leftOutMarked_ = false;
};

}  // namespace tabulon::detail
