#include "engine/csv_gather.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/byte_scan.h"
#include "engine/csv_fields.h"
#include "platform/failure.h"
#include "platform/work_crew.h"

namespace tabulon::detail {
namespace {

// What planning one range of records for a gather found beside the lines it keeps.
struct CsvRangeEnd {
    bool betweenRecords = true;  // the range ends where a record starts
    bool closed = true;          // no quoted field open at the text's end
    bool tooMuch = false;
    const char* fieldOpened = nullptr;
};

// Walks the records of one range, keeping each as a line of `sections.columns` fields (empty
// past its end). Only the fields that open a record or a section, that need rewriting, or that
// lie past the first record's width are looked at one by one; a clean block of others has its
// separators counted, and the bytes between them are the fields' output.
template <class Scan>
class CsvGatherPlanner {
public:
    CsvGatherPlanner(const TextLines& lines, const GatherSections& sections, std::size_t lineLimit,
                     std::string_view delimiter, GatherRange& out)
        : lines_(lines),
          sections_(sections),
          lineLimit_(lineLimit),
          delimiter_(delimiter),
          delimiterByte_(DelimiterByte(delimiter)),
          out_(out),
          starts_(sections.first.size(), nullptr) {
        out_.bytesBefore.assign(sections.first.size(), 0);
        out_.fieldsBefore.assign(sections.first.size(), 0);
    }

    CsvRangeEnd Plan(Range range, Pacer& pacer) {
        const char* data = lines_.Bytes().data();
        const std::size_t textSize = lines_.Bytes().size();
        CsvWalk walk(lines_.Bytes(), range.begin, Scan::kSeparator, delimiterByte_);
        auto onField = [&](std::size_t column, CsvFieldBytes field) __attribute__((always_inline)) {
            OnField(column, field);
            walk.SkipCleanFieldsBelow(NextLookedAt());
        };
        auto onRecordEnd = [&](std::size_t fields, const char* end, const char*) {
            recordClean_ = recordClean_ && !walk.LeftOutMarkedFields();
            OnRecordEnd(fields, end);
            walk.SkipCleanFieldsBelow(0);
        };
        CsvRangeEnd result;
        const bool whole =
            InPieces(lines_, range.begin, range.end, pacer, [&](std::size_t from, std::size_t to) {
                walk.Walk<Scan>(data + from, data + to, onField, onRecordEnd);
                return !tooMuch_;
            });
        if (!whole) {
            result.tooMuch = true;
            return result;
        }
        result.betweenRecords = walk.BetweenRecords();
        if (range.end == textSize) {
            result.closed = walk.Finish(data + textSize, onField, onRecordEnd);
            result.fieldOpened = walk.FieldOpened();
        }
        result.tooMuch = tooMuch_;
        return result;
    }

private:
    // The next column whose field is looked at even when clean: the next section's first, or
    // the first past the table's width.
    std::size_t NextLookedAt() const {
        return nextSection_ < starts_.size() ? sections_.first[nextSection_] : sections_.columns;
    }

    [[gnu::always_inline]] void OnField(std::size_t column, CsvFieldBytes field) {
        if (column >= sections_.columns || tooMuch_) [[unlikely]] {
            tooMuch_ = true;
            return;
        }
        if (column == 0) {
            recordStart_ = field.start;
            extra_ = 0;
            nextSection_ = 1;
        }
        if (nextSection_ < starts_.size() && column == sections_.first[nextSection_]) {
            // The fields before it are its bytes up to here but for a separator each.
            starts_[nextSection_] = field.start;
            out_.bytesBefore[nextSection_] += Distance(recordStart_, field.start) - column + extra_;
            ++nextSection_;
        }
        if (field.dirty) {
            recordClean_ = false;
            const std::string_view raw(field.start, Distance(field.start, field.end));
            if (!WrittenAsItIs<Scan>(raw, delimiterByte_)) {
                extra_ += CsvOutputSize(raw, delimiter_) - raw.size();
            }
        }
    }

    void OnRecordEnd(std::size_t fields, const char* end) {
        if (tooMuch_) {
            return;
        }
        const char* start = fields == 0 ? end : recordStart_;
        const std::uint64_t bytes = fields == 0 ? 0 : Distance(start, end) - (fields - 1) + extra_;
        out_.lines.push_back({start, end, std::max<std::size_t>(fields, 1)});
        out_.clean.push_back(recordClean_);
        recordClean_ = true;
        out_.fieldBytes += bytes;
        out_.fields += sections_.columns;
        for (std::size_t s = 1; s < starts_.size(); ++s) {
            // A record without a field there gives empty ones from its end on.
            if (fields == 0 || s >= nextSection_) {
                starts_[s] = end + 1;
                out_.bytesBefore[s] += bytes;
            }
            out_.starts.push_back(starts_[s]);
            out_.fieldsBefore[s] += sections_.first[s];
        }
        nextSection_ = 1;
        tooMuch_ = out_.lines.size() > lineLimit_;
    }

    const TextLines& lines_;
    const GatherSections& sections_;
    const std::size_t lineLimit_;
    const std::string_view delimiter_;
    const char delimiterByte_;
    GatherRange& out_;
    std::vector<const char*> starts_;  // of the record under way; [0] unused
    const char* recordStart_ = nullptr;
    std::uint64_t extra_ = 0;  // what rewriting adds to the record's fields so far
    std::size_t nextSection_ = 1;
    bool recordClean_ = true;  // no field of the record under way needs rewriting
    bool tooMuch_ = false;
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
    GatherSections sections = SectionsFor(columns, ranges.size());
    std::vector<GatherRange> planned(ranges.size());
    std::vector<CsvRangeEnd> ends(ranges.size());
    RunPieces(ranges.size(), threads, pacer, [&](std::size_t index, Pacer& piecePacer) {
        CsvGatherPlanner<Scan> planner(lines, sections, memory.lineLimit, delimiter,
                                       planned[index]);
        ends[index] = planner.Plan(ranges[index], piecePacer);
    });
    for (std::size_t index = 0; index < ranges.size(); ++index) {
        if (ranges[index].end < textSize && !ends[index].betweenRecords && !ends[index].tooMuch) {
            refusal = CsvGatherRefusal::SplitWithinRecord;
            return {};
        }
    }
    for (const CsvRangeEnd& end : ends) {
        if (end.tooMuch) {
            refusal = CsvGatherRefusal::TooMuch;
            return {};
        }
    }
    for (const CsvRangeEnd& end : ends) {
        if (!end.closed) {
            throw Failure(UnclosedQuoteDescription(lines.Bytes(), Distance(data, end.fieldOpened)));
        }
    }
    return GatherPlanned<Scan>(lines, std::move(sections), std::move(planned), prefix, delimiter,
                               memory, threads);
}

#define TABULON_PLAN_CSV_GATHER(...)                                                     \
    template Planned PlanCsvGather<__VA_ARGS__>(                                         \
        const TextLines&, const std::vector<Range>&, std::string_view, std::string_view, \
        std::size_t, GatherMemory, unsigned, Pacer&, CsvGatherRefusal&);
TABULON_EVERY_QUOTED_SCAN(TABULON_PLAN_CSV_GATHER)

}  // namespace tabulon::detail
