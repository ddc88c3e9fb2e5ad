// Rows become columns: field j of every input line joins output line j.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/reading_facts.h"
#include "engine/reading_options.h"
#include "engine/text_lines.h"
#include "platform/byte_sink.h"
#include "platform/pacer.h"

namespace tabulon {

namespace detail {
class EmissionPlan;
}

// What one transposition may take of the machine.
struct EngineLimits {
    // Memory the engine may allocate for one transposition, beside the text it reads: a shape
    // whose bookkeeping alone (8 bytes per output line and input range) exceeds it fails with
    // "Out of memory" while planning; any other is produced in as many passes as it needs.
    std::size_t memoryBudget = std::size_t{256} << 20;
    // Threads to plan and produce with; 0 takes one per core as the input's size makes worth it.
    unsigned threads = 0;
    // The machine's memory, which decides when an input is too large to stay in the page cache
    // from one pass to the next; 0 asks the system.
    std::uint64_t physicalMemory = 0;
};

// The transposed text of some lines, measured in advance and produced piece by piece when it is
// written, so a large result never has to be held whole. It reads the TextLines it was made
// from, which must outlive it.
class TransposedText {
public:
    TransposedText();
    TransposedText(std::uint64_t size, std::unique_ptr<const detail::EmissionPlan> plan,
                   const TextLines* source, const ReadingFacts& facts = {});
    TransposedText(TransposedText&&) noexcept;
    TransposedText& operator=(TransposedText&&) noexcept;
    ~TransposedText();

    std::uint64_t size() const { return size_; }
    // What reading the lines noticed, known once the text is planned.
    const ReadingFacts& facts() const { return facts_; }
    // Puts every byte of the text into `sink`, each at its offset, from several threads when it
    // was planned so (only the calling thread yields). Fails with "Input past end of file" when
    // the lines it reads were cut short meanwhile, so no such result is kept.
    void WriteTo(ByteSink& sink, Pacer& pacer) const;
    std::string ToString() const;

private:
    std::uint64_t size_ = 0;
    std::unique_ptr<const detail::EmissionPlan> plan_;
    const TextLines* source_ = nullptr;
    ReadingFacts facts_;
};

// Input fields are cut at every separator `reading` names, with no quoting. The first line's
// field count fixes the number of output lines; a line without field j adds nothing to output
// line j; fields are joined with `delimiter` and every output line ends with CR LF. Linear in the
// input size.
TransposedText TransposeLines(const TextLines& lines, const ReadingOptions& reading,
                              std::string_view delimiter, const YieldFunction& yield = {},
                              const EngineLimits& limits = {});
// With `reading.standardCsv`, the text is read as standard CSV instead: fields may be quoted,
// records end at CR LF, LF or CR outside quotes, and output line k holds field k of every record,
// empty where a record has fewer; there are as many as the longest record has fields. Each field
// is written as its value, in double quotes (inner ones doubled) when it holds the delimiter's
// first byte, a quote, a CR or an LF. A UTF-8 byte order mark at the start opens the result.
// Fails with "Quoted field from line N not closed" when a quoted field is open at the end.

// The same with the plain rules, cut at every comma.
TransposedText TransposeLines(const TextLines& lines, std::string_view delimiter,
                              const YieldFunction& yield = {}, const EngineLimits& limits = {});

// The number of lines (plain rules) or records (standard CSV) of the text, counting no further
// than `limit`: cheap for "at least two?" on a large file. For standard CSV, an empty text has
// none and an empty line is a record; a quoted field open at the end fails as transposing fails.
std::size_t CountRecords(const TextLines& lines, const ReadingOptions& reading,
                         std::size_t limit = SIZE_MAX, const YieldFunction& yield = {});

}  // namespace tabulon
