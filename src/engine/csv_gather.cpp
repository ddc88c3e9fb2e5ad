#include "engine/csv_gather.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "engine/byte_scan.h"
#include "engine/csv_fields.h"
#include "engine/staging.h"
#include "platform/byte_buffer.h"
#include "platform/failure.h"
#include "platform/work_crew.h"

namespace tabulon::detail {
namespace {

// How many records ahead a field is fetched.
constexpr std::size_t kFetchAhead = 16;
constexpr std::size_t kSmallestSlice = std::size_t{4} << 10;

// A record as gather keeps it: its fields lie in [start, end), end being its line break or the
// text's end.
struct KeptRecord {
    const char* start;
    const char* end;
};

// What planning one range of records for a gather found.
struct CsvGatherRange {
    std::vector<KeptRecord> records;
    // For every kept record, where field first[s] starts, for s = 1 ...; null when it has none.
    std::vector<const char*> starts;
    std::uint64_t fieldBytes = 0;            // output bytes of all fields
    std::vector<std::uint64_t> bytesBefore;  // per section: of the fields before it
    bool betweenRecords = true;              // the range ends where a record starts
    bool closed = true;                      // no quoted field open at the text's end
    bool tooMuch = false;
    const char* fieldOpened = nullptr;
};

// Reads one record's fields in order; past its last field, empty ones.
template <class Scan>
class CsvCursor {
public:
    CsvCursor(const char* start, const char* end) : next_(start), end_(end) {}

    // The next field as it is written, rewritten into `rewritten` where it needs to be.
    [[gnu::always_inline]] std::string_view NextField(std::string& rewritten,
                                                      std::string_view delimiter,
                                                      char delimiterByte) {
        if (next_ > end_) {
            return {kEmptyField.data(), 0};
        }
        const char* from = next_;
        const char* fieldEnd = nullptr;
        bool dirty = true;
        if (from < end_ && *from == '"') {
            fieldEnd = QuotedFieldEnd(from);
        } else {
            const std::uint64_t separators = Scan::MatchesShort(from, Scan::kSeparator);
            fieldEnd = separators != 0
                           ? std::min(from + LowestBit(separators), end_)
                           : std::find(std::min(from + kShort, end_), end_, Scan::kSeparator);
            const std::size_t length = Distance(from, fieldEnd);
            if (length <= kShort) {
                const std::uint64_t marked =
                    Scan::MatchesShort(from, '"') | Scan::MatchesShort(from, delimiterByte);
                dirty = (marked & LowBits(length)) != 0;
            } else {
                dirty = std::any_of(from, fieldEnd, [delimiterByte](char byte) {
                    return byte == '"' || byte == delimiterByte;
                });
            }
        }
        next_ = fieldEnd + 1;
        if (!dirty) {
            return {from, Distance(from, fieldEnd)};
        }
        const std::string_view raw(from, Distance(from, fieldEnd));
        if (WrittenAsItIs<Scan>(raw, delimiterByte)) {
            return raw;
        }
        if (rewritten.size() < 2 * raw.size() + 2 + kWideCopy) {
            rewritten.resize(2 * raw.size() + 2 + kWideCopy);
        }
        const char* end = PutCsvOutput(rewritten.data(), raw, delimiter);
        return {rewritten.data(), Distance(rewritten.data(), end)};
    }

    void FetchAhead() const { __builtin_prefetch(next_); }

private:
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

    const char* next_;
    const char* end_;
};

// Produces the output front to back, taking the next field of every record in turn; each
// section of output lines can be produced on its own thread.
template <class Scan>
class CsvGatherPlan : public EmissionPlan {
public:
    CsvGatherPlan(const TextLines& lines, std::vector<std::size_t> firsts, std::size_t columns,
                  std::vector<CsvGatherRange> ranges, std::vector<std::uint64_t> offsets,
                  std::string_view delimiter, std::string_view prefix, std::size_t slice,
                  unsigned threads)
        : lines_(lines),
          firsts_(std::move(firsts)),
          columns_(columns),
          ranges_(std::move(ranges)),
          offsets_(std::move(offsets)),
          delimiter_(delimiter),
          prefix_(prefix),
          slice_(slice),
          threads_(threads) {}

    void Emit(ByteSink& sink, Pacer& pacer) const override {
        if (!prefix_.empty()) {
            sink.WriteAt(0, prefix_);
        }
        RunPieces(firsts_.size(), threads_, pacer, [&](std::size_t section, Pacer& piecePacer) {
            EmitSection(section, sink, piecePacer);
        });
    }

private:
    std::vector<CsvCursor<Scan>> CursorsFor(std::size_t section) const {
        const std::size_t stride = firsts_.size() - 1;
        std::vector<CsvCursor<Scan>> cursors;
        for (const CsvGatherRange& range : ranges_) {
            for (std::size_t i = 0; i < range.records.size(); ++i) {
                const KeptRecord& record = range.records[i];
                const char* start =
                    section == 0 ? record.start : range.starts[i * stride + section - 1];
                cursors.emplace_back(start != nullptr ? start : record.end + 1, record.end);
            }
        }
        return cursors;
    }

    void EmitSection(std::size_t section, ByteSink& sink, Pacer& pacer) const {
        const std::size_t first = firsts_[section];
        const std::size_t last = section + 1 < firsts_.size() ? firsts_[section + 1] : columns_;
        std::vector<CsvCursor<Scan>> cursors = CursorsFor(section);
        if (cursors.empty()) {
            return;
        }
        ByteBuffer buffer(2 * slice_);
        Staging staging(buffer.data(), buffer.data() + slice_, slice_ - 2 * kWideCopy,
                        offsets_[section]);
        std::string rewritten;
        const std::string_view delimiterText = delimiter_.Text();
        const char delimiterByte = DelimiterByte(delimiterText);
        delimiter_.Dispatch([&](const auto delimiter) {
            for (std::size_t column = first; column < last; ++column) {
                if (lines_.Damaged()) {
                    return;
                }
                const std::uint64_t before = staging.Produced();
                CsvCursor<Scan>* cursor = cursors.data();
                CsvCursor<Scan>* const end = cursor + cursors.size();
                Staging::Position position = staging.Here();
                staging.AppendField(position, NoSeparator{},
                                    cursor->NextField(rewritten, delimiterText, delimiterByte),
                                    sink);
                for (++cursor; cursor < end; ++cursor) {
                    if (end - cursor > static_cast<std::ptrdiff_t>(kFetchAhead)) {
                        cursor[kFetchAhead].FetchAhead();
                    }
                    staging.AppendField(position, delimiter,
                                        cursor->NextField(rewritten, delimiterText, delimiterByte),
                                        sink);
                }
                staging.MoveTo(position);
                staging.AppendLineEnd(sink);
                pacer.Tick(static_cast<std::size_t>(staging.Produced() - before));
            }
        });
        staging.Flush(sink);
    }

    const TextLines& lines_;
    std::vector<std::size_t> firsts_;  // each section's first output line
    std::size_t columns_;
    std::vector<CsvGatherRange> ranges_;
    std::vector<std::uint64_t> offsets_;  // where each section starts in the output
    Delimiter delimiter_;
    std::string prefix_;
    std::size_t slice_;
    unsigned threads_;
};

}  // namespace

template <class Scan>
Planned PlanCsvGather(const TextLines& lines, const std::vector<Range>& ranges,
                      std::string_view prefix, std::string_view delimiter, std::size_t columns,
                      GatherMemory memory, unsigned threads, Pacer& pacer,
                      CsvGatherRefusal& refusal) {
    refusal = CsvGatherRefusal::None;
    const char* data = lines.Bytes().data();
    const std::size_t textSize = lines.Bytes().size();
    const char delimiterByte = DelimiterByte(delimiter);
    // As many sections as pieces of input, but never an empty one.
    const std::size_t count = std::max<std::size_t>(std::min(ranges.size(), columns), 1);
    std::vector<std::size_t> firsts;
    for (std::size_t s = 0; s < count; ++s) {
        firsts.push_back(columns / count * s + std::min(s, columns % count));
    }
    std::vector<CsvGatherRange> planned(ranges.size());
    RunPieces(ranges.size(), threads, pacer, [&](std::size_t index, Pacer& piecePacer) {
        CsvGatherRange& range = planned[index];
        range.bytesBefore.assign(count, 0);
        std::vector<const char*> starts(count, nullptr);
        const char* recordStart = nullptr;
        const char* lastFieldEnd = nullptr;
        // Tallies in locals, which the walk keeps in registers; once the range is too much for
        // a gather, the rest of its piece is walked for nothing.
        std::uint64_t fieldBytes = 0;
        bool tooMuch = false;
        auto onField = [&](std::size_t column, CsvFieldBytes field) {
            if (column >= columns || tooMuch) [[unlikely]] {
                tooMuch = true;
                return;
            }
            const std::string_view raw(field.start, Distance(field.start, field.end));
            const std::uint64_t bytes = field.dirty && !WrittenAsItIs<Scan>(raw, delimiterByte)
                                            ? CsvOutputSize(raw, delimiter)
                                            : raw.size();
            fieldBytes += bytes;
            if (count > 1) {
                for (std::size_t s = count - 1; s > 0 && firsts[s] > column; --s) {
                    range.bytesBefore[s] += bytes;
                }
                for (std::size_t s = 1; s < count && firsts[s] <= column; ++s) {
                    if (firsts[s] == column) {
                        starts[s] = field.start;
                    }
                }
            }
            if (column == 0) {
                recordStart = field.start;
            }
            lastFieldEnd = field.end;
        };
        auto onRecordEnd = [&](std::size_t fields, const char*) {
            if (tooMuch) {
                return;
            }
            range.records.push_back(fields == 0 ? KeptRecord{data, data}
                                                : KeptRecord{recordStart, lastFieldEnd});
            for (std::size_t s = 1; s < count; ++s) {
                range.starts.push_back(starts[s]);
                starts[s] = nullptr;
            }
            tooMuch = range.records.size() > memory.lineLimit;
        };
        CsvWalk walk(lines.Bytes(), ranges[index].begin, Scan::kSeparator, delimiterByte);
        const bool whole =
            InPieces(lines, ranges[index].begin, ranges[index].end, piecePacer,
                     [&](std::size_t from, std::size_t to) {
                         walk.Walk<Scan>(data + from, data + to, onField, onRecordEnd);
                         return !tooMuch;
                     });
        if (!whole) {
            range.tooMuch = true;
            return;
        }
        range.betweenRecords = walk.BetweenRecords();
        if (ranges[index].end == textSize) {
            range.closed = walk.Finish(data + textSize, onField, onRecordEnd);
            range.fieldOpened = walk.FieldOpened();
        }
        range.fieldBytes = fieldBytes;
        range.tooMuch = tooMuch;
    });
    for (std::size_t index = 0; index < ranges.size(); ++index) {
        if (ranges[index].end < textSize && !planned[index].betweenRecords &&
            !planned[index].tooMuch) {
            refusal = CsvGatherRefusal::SplitWithinRecord;
            return {};
        }
    }
    for (const CsvGatherRange& range : planned) {
        if (range.tooMuch) {
            refusal = CsvGatherRefusal::TooMuch;
            return {};
        }
    }
    for (const CsvGatherRange& range : planned) {
        if (!range.closed) {
            throw Failure(
                UnclosedQuoteDescription(lines.Bytes(), Distance(data, range.fieldOpened)));
        }
    }
    std::uint64_t records = 0;
    std::uint64_t fieldBytes = 0;
    std::vector<std::uint64_t> offsets(count, prefix.size());
    for (const CsvGatherRange& range : planned) {
        records += range.records.size();
        fieldBytes += range.fieldBytes;
        for (std::size_t s = 1; s < count; ++s) {
            offsets[s] += range.bytesBefore[s];
        }
    }
    // Every output line holds a field of every record, delimited, and ends with CR LF.
    const std::uint64_t lineFrame = (records > 0 ? records - 1 : 0) * delimiter.size() + 2;
    for (std::size_t s = 1; s < count; ++s) {
        offsets[s] += firsts[s] * lineFrame;
    }
    const std::uint64_t size = prefix.size() + fieldBytes + columns * lineFrame;
    std::uint64_t largestSection = 0;
    for (std::size_t s = 0; s < count; ++s) {
        largestSection =
            std::max(largestSection, (s + 1 < count ? offsets[s + 1] : size) - offsets[s]);
    }
    const std::size_t slice = static_cast<std::size_t>(std::clamp<std::uint64_t>(
        largestSection + 4 * kWideCopy, kSmallestSlice, std::max(memory.slice, kSmallestSlice)));
    return {size,
            std::make_unique<CsvGatherPlan<Scan>>(lines, std::move(firsts), columns,
                                                  std::move(planned), std::move(offsets), delimiter,
                                                  prefix, slice, threads),
            {}};
}

#define TABULON_PLAN_CSV_GATHER(...)                                                     \
    template Planned PlanCsvGather<__VA_ARGS__>(                                         \
        const TextLines&, const std::vector<Range>&, std::string_view, std::string_view, \
        std::size_t, GatherMemory, unsigned, Pacer&, CsvGatherRefusal&);
TABULON_EVERY_QUOTED_SCAN(TABULON_PLAN_CSV_GATHER)

}  // namespace tabulon::detail
