// Gather: a cursor per input line, the output produced front to back, one section of output
// lines per piece of work. Fast while lines are few next to the output lines they make.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/input_walk.h"
#include "engine/reading_facts.h"
#include "engine/text_lines.h"
#include "engine/transpose_detail.h"
#include "platform/pacer.h"

namespace tabulon::detail {

// How a gather shares its memory budget.
struct GatherMemory {
    std::size_t slice = 0;      // output bytes collected before a write; two slices per thread
    std::size_t lineLimit = 0;  // lines each range may keep
    std::size_t budget = 0;     // all it may allocate; tiles take what planning leaves
};

// The memory of a gather in `sections` sections of `ranges` ranges, produced by `threads`
// threads, so that all it allocates stays within `budget`.
template <class Scan>
GatherMemory GatherMemoryWithin(std::size_t budget, std::size_t sections, std::size_t ranges,
                                unsigned threads);

// Plans a gather; gives up (no plan) once a range of the text has more than `memory.lineLimit`
// kept lines.
template <class Scan>
Planned PlanGather(const TextLines& lines, const std::vector<Range>& ranges,
                   std::string_view delimiter, std::size_t columns, GatherMemory memory,
                   unsigned threads, Pacer& pacer);

// A line as gather keeps it: its fields up to the first line's count end at `end`, and it gives
// one to each of the first `fields` output lines. A standard CSV record gives a field to every
// output line, empty ones past its end: `fields` is where that starts (its count of fields, one
// for a record with none).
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
    ReadingFacts facts;
    // Per kept standard CSV record: whether each of its fields is written as its bytes.
    std::vector<bool> clean;
};

// The sections of `columns` output lines for `ranges` ranges: as many as ranges, but never an
// empty one.
GatherSections SectionsFor(std::size_t columns, std::size_t ranges);

// The plan of a gather whose ranges were planned as `ranges`, its output opened by `prefix`.
template <class Scan>
Planned GatherPlanned(const TextLines& lines, GatherSections sections,
                      std::vector<GatherRange> ranges, std::string_view prefix,
                      std::string_view delimiter, const GatherMemory& memory, unsigned threads);

}  // namespace tabulon::detail
