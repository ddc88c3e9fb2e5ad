// Scatter: the input read front to back once more after planning, each field appended to its
// own output line at an offset measured beforehand, one range of input lines per piece of work.
// Fast for tall tables, and its memory grows with the output lines only: where they are too many
// to stage at once within the budget, the input is read once more for each group of them.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/input_walk.h"
#include "engine/text_lines.h"
#include "engine/transpose_detail.h"
#include "platform/pacer.h"

namespace tabulon::detail {

// `secondLine` is where the text's second line starts (its size when it has one line). Plans to
// allocate no more than `budget`; fails with "Out of memory" before it allocates anything when
// the ranges' bookkeeping for `columns` output lines leaves no room to stage one of them.
template <class Scan>
Planned PlanScatter(const TextLines& lines, const std::vector<Range>& ranges,
                    std::string_view delimiter, std::size_t columns, std::size_t secondLine,
                    std::size_t budget, unsigned threads, Pacer& pacer);

// The same for standard CSV read from `ranges`, which start at line starts; the first starts
// past a byte order mark, `prefix`, which opens the result. Output lines are as many as the
// longest record has fields, and a record gives a field to each. No plan when a range turned out
// to start within a record (a quoted line break); fails when a quoted field is still open at the
// end of the text.
template <class Scan>
Planned PlanCsvScatter(const TextLines& lines, const std::vector<Range>& ranges,
                       std::string_view prefix, std::string_view delimiter, std::size_t budget,
                       unsigned threads, Pacer& pacer);

}  // namespace tabulon::detail
