// A look at the start of a table before converting it: its first records as read, and the lines
// the conversion makes of them, read back as cells. Only the file's start is read, so a preview
// costs the same for a file of any size.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reading_options.h"

namespace tabulon {

struct PreviewLimits {
    // Read from the file's start; records past the last whole one within it are left out.
    std::size_t bytes = std::size_t{2} << 20;
    std::size_t records = 1000;
    // Cells kept of each row of either grid; the counts below take every field all the same.
    std::size_t cells = 200;
};

// What the records read for the preview hold, counted over all their fields.
struct PreviewCounts {
    std::size_t records = 0;       // lines (plain rules) or records (standard CSV) kept
    bool moreFollow = false;       // the file goes on past them
    bool firstRecordCut = false;   // the first record alone is longer than the bytes read
    std::size_t firstFields = 0;   // fields of the first record (as far as read, when cut)
    std::size_t widestFields = 0;  // fields of the widest record
    // Records with fewer or more fields than the first. Under the plain rules an empty line has
    // no fields and is neither: the conversion leaves it out, so nothing moves up for it.
    std::size_t shorter = 0;
    std::size_t longer = 0;
    // Some field is quoted around a separator or a line break: the plain rules cut it, standard
    // CSV keeps it whole.
    bool quotedSeparators = false;
};

struct TablePreview {
    // Each record's values (quotes taken off in standard CSV), its first `cells` of them; an
    // empty line has none in either mode.
    std::vector<std::vector<std::string>> asRead;
    // The result's lines, at most `records` of them, each cut into its values as reading the
    // result file back with the same delimiter and reading mode would, its first `cells` kept.
    // An empty line has none; under the plain rules an empty first line makes no lines at all.
    std::vector<std::vector<std::string>> result;
    PreviewCounts counts;
    // Fewer than two records and nothing after them: the conversion passes the file over and
    // writes nothing, and `result` is empty. A file that goes on past the records kept is not
    // passed over, a first record longer than the bytes read included.
    bool passedOver = false;
};

// Previews `start`, the first bytes of a file (`wholeFile` when nothing follows them), as the
// conversion would read and transpose it; the result grid is the engine's own transposition of
// the records kept. Fails as the conversion fails, with the same words (a quoted field still
// open at the end of a whole file: "Quoted field from line N not closed").
TablePreview PreviewTable(std::string_view start, bool wholeFile, const ReadingOptions& reading,
                          std::string_view delimiter, const PreviewLimits& limits = {});

// Reads the first `limits.bytes` of the file at `path` (a path as the system takes it) and
// previews them. A file that cannot be read fails with the words reading it for a conversion
// gives ("File not found", "Permission denied", "Path/File access error", ...).
TablePreview PreviewFile(const std::string& path, const ReadingOptions& reading,
                         std::string_view delimiter, const PreviewLimits& limits = {});

}  // namespace tabulon
