// Gather: a cursor per input line, the output produced front to back, one section of output
// lines per piece of work. Fast while lines are few next to the output lines they make.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/input_walk.h"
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
GatherMemory GatherMemoryWithin(std::size_t budget, std::size_t sections, std::size_t ranges,
                                unsigned threads);

// Plans a gather; gives up (no plan) once a range of the text has more than `memory.lineLimit`
// kept lines.
template <class Scan>
Planned PlanGather(const TextLines& lines, const std::vector<Range>& ranges,
                   std::string_view delimiter, std::size_t columns, GatherMemory memory,
                   unsigned threads, Pacer& pacer);

}  // namespace tabulon::detail
