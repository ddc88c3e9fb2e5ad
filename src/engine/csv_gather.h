// Gather for standard CSV: a cursor per record, the output produced front to back, one section
// of output lines per piece of work; fast while records are few next to their fields.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/gather.h"
#include "engine/input_walk.h"
#include "engine/text_lines.h"
#include "engine/transpose_detail.h"
#include "platform/pacer.h"

namespace tabulon::detail {

// Why a standard CSV gather has no plan.
enum class CsvGatherRefusal {
    None,
    SplitWithinRecord,  // a range does not end where a record starts
    TooMuch,            // more records than its memory keeps, or more fields than `columns`
};

// Plans a gather of standard CSV in `columns` output lines, from `ranges` whose first starts
// past the byte order mark `prefix`. No plan, and `refusal` says why, when a range ends within
// a record, or past `memory.lineLimit` kept records in a range or a record of more fields than
// `columns`. Fails when a quoted field is still open at the end of the text.
template <class Scan>
Planned PlanCsvGather(const TextLines& lines, const std::vector<Range>& ranges,
                      std::string_view prefix, std::string_view delimiter, std::size_t columns,
                      GatherMemory memory, unsigned threads, Pacer& pacer,
                      CsvGatherRefusal& refusal);

}  // namespace tabulon::detail
