// Scatter: the input read front to back once more after planning, each field appended to its
// own output line at an offset measured beforehand, one range of input lines per piece of work.
// Fast for tall tables, and its memory grows with the output lines only.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/input_walk.h"
#include "engine/text_lines.h"
#include "engine/transpose.h"
#include "engine/transpose_detail.h"
#include "platform/pacer.h"

namespace tabulon::detail {

// `secondLine` is where the text's second line starts (its size when it has one line). Fails
// with "Out of memory" when `columns` output lines cannot be staged within the budget.
template <class Scan>
Planned PlanScatter(const TextLines& lines, const std::vector<Range>& ranges,
                    std::string_view delimiter, std::size_t columns, std::size_t secondLine,
                    const EngineLimits& limits, unsigned threads, Pacer& pacer);

}  // namespace tabulon::detail
