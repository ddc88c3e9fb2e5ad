#include "engine/gather.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/byte_scan.h"
#include "engine/csv_cursor.h"
#include "engine/cursor_position.h"
#include "engine/staging.h"
#include "platform/byte_buffer.h"
#include "platform/work_crew.h"

namespace tabulon::detail {
namespace {

// Output is collected in slices of up to this many bytes before it goes to the sink, two per
// thread. Each write costs the kernel more than its bytes, and more still while another thread
// writes to the same file: with two threads, slices of 512 KiB took 4-9% less time than slices
// of 128 KiB, and those of 1 or 2 MiB no less than 512 KiB.
constexpr std::size_t kLargestSlice = std::size_t{512} << 10;
constexpr std::size_t kSmallestSlice = std::size_t{4} << 10;
// The share of the memory budget that staging may take at most; the rest is for cursors.
constexpr std::size_t kStagingShare = 8;

// How many lines ahead gather fetches the next field. Measured without writing, two threads:
// 16 lines ahead took 0.83-0.86 of the time of 8 on 16,000 and 32,000 lines, and the same on
// 20 to 4,000 lines; 4 and 24 did no better.
constexpr std::size_t kFetchAhead = 16;
// The most bytes of one line fetched ahead at once.
constexpr std::size_t kLongestFetch = 1024;

// Gather makes room in its staging for this many short fields at a time, or as many as a slice
// holds.
constexpr std::size_t kFieldsPerRoom = 1024;

// A tile produces kFewestTileColumns output lines together, or one per kLinesPerTileColumn lines
// it reads when that is more, up to kMostTileColumns, in rooms that take at most kLargestTile of
// a thread's memory. Past some ten thousand lines, each line a tile visits costs a TLB miss, so
// more output lines at once read more of a line for each. Measured on square tables: 16 to 32
// output lines at once took 0.3-0.35 of the time of one at a time past 10,000 lines, and 0.7-0.8
// at 4,264; 128 took 1.23 times as long as 32 at 4,264 lines and 124 took 1.13-1.33 times as
// long at 13,483, while at 26,967 lines 67 took 0.63-0.69 of the time of 15, with one thread
// or two.
constexpr std::size_t kFewestTileColumns = 32;
constexpr std::size_t kMostTileColumns = 128;
constexpr std::size_t kLinesPerTileColumn = 400;
constexpr std::size_t kLargestTile = std::size_t{32} << 20;

template <class Separator>
std::size_t FieldsPerRoom(const Separator& separator, std::size_t capacity) {
    const std::size_t each = RoomPerField(separator);
    return each == 0 ? kFieldsPerRoom : std::clamp<std::size_t>(capacity / each, 1, kFieldsPerRoom);
}

// What a thread's tiles may take of memory, and how many input bytes a field takes on average,
// its comma and one more included.
struct TileBudget {
    std::size_t memory = 0;
    std::size_t inputPerField = 0;
};

// Reads one line's fields in order, each found among the kShort bytes it starts with: the bytes
// that are copied when it is short, so a short field is read once.
static_assert(kShort == kWideCopy);
template <class Scan>
class LineCursor : public CursorPosition {
public:
    // What reading a field needs beside the cursor: nothing for a plain line.
    struct Reading {};

    LineCursor(const char* start, const char* end) : CursorPosition(start, end) {}

    // The next field; kMayEnd when it may be its line's last, which ends where the line ends
    // rather than at a comma. Every other field ends at the next comma, so it needs no check.
    template <bool kMayEnd>
    [[gnu::always_inline]] std::string_view NextField(Reading /*reading*/) {
        const std::uint64_t commas = Scan::MatchesShort(next_, Scan::kSeparator);
        const char* fieldEnd =
            commas != 0 ? next_ + LowestBit(commas) : FindFarComma(next_ + kShort);
        if constexpr (kMayEnd) {
            next_ = std::min(next_, end_);
            fieldEnd = std::max(next_, std::min(fieldEnd, end_));
        }
        const std::string_view field(next_, Distance(next_, fieldEnd));
        next_ = fieldEnd + 1;
        return field;
    }

private:
    // The first comma from `from` on, a block at a time; the line's end when none comes before
    // it. Every block read starts below the line's end, so it ends within the padding. A field
    // never ends before it starts: where a line's commas changed since it was planned (another
    // program rewrote the file), a cursor that ran past the line's end goes back to it and gives
    // empty fields from there.
    [[gnu::noinline]] const char* FindFarComma(const char* from) {
        const char* block = AlignDown(from);
        std::uint64_t commas =
            from < end_ ? Scan::Matches(block, Scan::kSeparator) & ~LowBits(Distance(block, from))
                        : 0;
        while (commas == 0) {
            block += kBlock;
            if (block >= end_) {
                next_ = std::min(next_, end_);
                return end_;
            }
            commas = Scan::Matches(block, Scan::kSeparator);
        }
        return block + LowestBit(commas);
    }
};

// The cursor over a kept line: a plain line's, or a standard CSV record's.
template <class Scan>
using GatherCursor = std::conditional_t<Scan::kQuoted, CsvCursor<Scan>, LineCursor<Scan>>;

// Walks the lines of one range, counting each line's commas a block at a time and noting where
// the section starts and the first line's field count fall. Gives up (false) past `lineLimit`
// kept lines.
template <class Scan>
class GatherPlanner {
public:
    GatherPlanner(const GatherSections& sections, std::size_t lineLimit, GatherRange& out)
        : sections_(sections),
          lineLimit_(lineLimit),
          out_(out),
          starts_(sections.first.size(), nullptr),
          full_(lineLimit == 0) {
        // Targets are comma counts: the first[s]-th comma ends field first[s] - 1; the one
        // matching the column count ends what is kept.
        for (std::size_t s = 1; s < sections.first.size(); ++s) {
            targets_.push_back(sections.first[s]);
        }
        targets_.push_back(sections.columns);
        out_.bytesBefore.assign(sections.first.size(), 0);
        out_.fieldsBefore.assign(sections.first.size(), 0);
    }

    bool Plan(const TextLines& lines, Range range, Pacer& pacer) {
        const char* data = lines.Bytes().data();
        lineStart_ = data + range.begin;
        const bool complete =
            InPieces(lines, range.begin, range.end, pacer, [&](std::size_t from, std::size_t to) {
                ScanPiece(data + from, data + to);
                return !overLimit_;
            });
        if (complete && lineStart_ != data + range.end) {
            EndLine(data + range.end);
        }
        return !overLimit_;
    }

private:
    // Line feeds are found and commas counted with the fastest whole-stretch scans; a line is
    // walked block by block only where a section start or its kept end lies.
    void ScanPiece(const char* from, const char* to) {
        while (from < to) {
            const auto* lineFeed =
                static_cast<const char*>(std::memchr(from, '\n', Distance(from, to)));
            if (keptEnd_ == nullptr) {
                CountCommas(from, lineFeed != nullptr ? lineFeed : to);
            }
            if (lineFeed == nullptr) {
                return;
            }
            EndLine(DropCarriageReturn(lineStart_, lineFeed));
            lineStart_ = from = lineFeed + 1;
        }
    }

    // Counts the commas of [from, to), part of the line under way, noting the targets met.
    void CountCommas(const char* from, const char* to) {
        while (keptEnd_ == nullptr) {
            const std::size_t count =
                Scan::CountNoting(from, Distance(from, to), Scan::kSeparator, '"', quoted_);
            if (commasSeen_ + count < targets_[nextTarget_]) {
                commasSeen_ += count;
                return;
            }
            const char* comma = FindTarget(from, to);
            if (nextTarget_ + 1 == targets_.size()) {
                keptEnd_ = comma;
            } else {
                starts_[++nextTarget_] = comma + 1;
            }
            from = comma + 1;
        }
    }

    // The comma of [from, to) that brings the count to the next target, which lies there.
    const char* FindTarget(const char* from, const char* to) {
        for (const char* block = from;; block += kBlock) {
            std::uint64_t commas =
                WithinData(Scan::Matches(block, Scan::kSeparator), Distance(block, to));
            const std::size_t count = CountBits(commas);
            if (commasSeen_ + count < targets_[nextTarget_]) {
                commasSeen_ += count;
                continue;
            }
            for (;; commas &= commas - 1) {
                if (++commasSeen_ == targets_[nextTarget_]) {
                    return block + LowestBit(commas);
                }
            }
        }
    }

    void EndLine(const char* lineEnd) {
        // One kept line more than the limit allows: the plan is given up, memory kept within.
        if (lineEnd != lineStart_ && full_) {
            overLimit_ = true;
        }
        if (lineEnd != lineStart_) {
            NoteFacts(lineEnd);
        }
        if (lineEnd != lineStart_ && !full_) {
            const char* end = keptEnd_ != nullptr ? keptEnd_ : lineEnd;
            const std::size_t fields = keptEnd_ != nullptr ? sections_.columns : commasSeen_ + 1;
            const std::uint64_t bytes = Distance(lineStart_, end) - (fields - 1);
            out_.lines.push_back({lineStart_, end, fields});
            full_ = out_.lines.size() == lineLimit_;
            out_.fieldBytes += bytes;
            out_.fields += fields;
            for (std::size_t s = 1; s < starts_.size(); ++s) {
                const std::size_t first = sections_.first[s];
                out_.starts.push_back(starts_[s]);
                out_.bytesBefore[s] +=
                    starts_[s] != nullptr ? Distance(lineStart_, starts_[s]) - first : bytes;
                out_.fieldsBefore[s] += std::min(fields, first);
            }
        }
        commasSeen_ = 0;
        nextTarget_ = 0;
        keptEnd_ = nullptr;
        quoted_ = false;
        std::fill(starts_.begin(), starts_.end(), nullptr);
    }

    // A line has more fields than the first when its count reached the kept end; its fields are
    // looked at one by one only when it holds a double quote, which is rare.
    void NoteFacts(const char* lineEnd) {
        ReadingFacts& facts = out_.facts;
        facts.unequalFieldCounts =
            facts.unequalFieldCounts || keptEnd_ != nullptr || commasSeen_ + 1 != sections_.columns;
        if (!quoted_ || facts.quotedSeparators) {
            return;
        }
        const char* end = keptEnd_ != nullptr ? keptEnd_ : lineEnd;
        for (const char* field = lineStart_; field <= end && !facts.quotedSeparators;) {
            const char* fieldEnd = std::find(field, end, Scan::kSeparator);
            facts.quotedSeparators = CutInsideQuotes({field, Distance(field, fieldEnd)});
            field = fieldEnd + 1;
        }
    }

    const GatherSections& sections_;
    const std::size_t lineLimit_;
    GatherRange& out_;
    std::vector<std::size_t> targets_;
    std::vector<const char*> starts_;  // of the line under way; [0] unused
    const char* lineStart_ = nullptr;
    const char* keptEnd_ = nullptr;
    std::size_t commasSeen_ = 0;
    std::size_t nextTarget_ = 0;
    bool quoted_ = false;  // the line under way holds a double quote
    bool full_ = false;
    bool overLimit_ = false;
};

// Produces the output front to back, taking the next field of every line in turn; each section
// of output lines can be produced on its own thread.
template <class Scan>
class GatherPlan : public EmissionPlan {
    using Cursor = GatherCursor<Scan>;
    using Reading = typename Cursor::Reading;

public:
    GatherPlan(const TextLines& lines, GatherSections sections, std::vector<GatherRange> ranges,
               std::vector<std::uint64_t> sectionOffsets, std::string_view prefix,
               std::string_view delimiter, std::size_t slice, TileBudget tiles, unsigned threads)
        : lines_(lines),
          sections_(std::move(sections)),
          ranges_(std::move(ranges)),
          sectionOffsets_(std::move(sectionOffsets)),
          prefix_(prefix),
          delimiter_(delimiter),
          slice_(slice),
          tiles_(tiles),
          threads_(threads) {
        for (const GatherRange& range : ranges_) {
            for (const KeptLine& line : range.lines) {
                lineLengths_.push_back(line.fields);
            }
        }
        std::sort(lineLengths_.begin(), lineLengths_.end());
        lineLengths_.erase(std::unique(lineLengths_.begin(), lineLengths_.end()),
                           lineLengths_.end());
        lineLengths_.shrink_to_fit();
    }

    void Emit(ByteSink& sink, Pacer& pacer) const override {
        if (!prefix_.empty()) {
            sink.WriteAt(0, prefix_);
        }
        RunPieces(sections_.first.size(), threads_, pacer,
                  [&](std::size_t section, Pacer& piecePacer) {
                      EmitSection(section, sink, piecePacer);
                  });
    }

private:
    std::vector<Cursor> CursorsFor(std::size_t section) const {
        const std::size_t first = sections_.first[section];
        const std::size_t stride = sections_.first.size() - 1;
        std::size_t count = 0;
        for (const GatherRange& range : ranges_) {
            for (const KeptLine& line : range.lines) {
                count += Scan::kQuoted || line.fields > first ? 1 : 0;
            }
        }
        std::vector<Cursor> cursors;
        cursors.reserve(count);
        for (const GatherRange& range : ranges_) {
            for (std::size_t i = 0; i < range.lines.size(); ++i) {
                const KeptLine& line = range.lines[i];
                if (!Scan::kQuoted && line.fields <= first) {
                    continue;
                }
                const char* start =
                    section == 0 ? line.start : range.starts[i * stride + section - 1];
                if constexpr (Scan::kQuoted) {
                    cursors.emplace_back(start, line.end, range.clean[i]);
                } else {
                    cursors.emplace_back(start, line.end);
                }
            }
        }
        return cursors;
    }

    // What the cursors read fields with: standard CSV records rewrite some in `rewriting`.
    static Reading ReadingFor(CsvRewriting& rewriting) {
        if constexpr (Scan::kQuoted) {
            return {DelimiterByte(rewriting.delimiter), &rewriting};
        } else {
            return {};
        }
    }

    void EmitSection(std::size_t section, ByteSink& sink, Pacer& pacer) const {
        delimiter_.Dispatch(
            [&](const auto delimiter) { EmitColumns(section, delimiter, sink, pacer); });
    }

    template <class Separator>
    void EmitColumns(std::size_t section, const Separator delimiter, ByteSink& sink,
                     Pacer& pacer) const {
        const std::size_t first = sections_.first[section];
        const std::size_t last =
            section + 1 < sections_.first.size() ? sections_.first[section + 1] : sections_.columns;
        CsvRewriting rewriting(delimiter_.Text());
        const Reading reading = ReadingFor(rewriting);
        std::vector<Cursor> cursors = CursorsFor(section);
        ByteBuffer buffer(2 * slice_);
        const std::size_t capacity = slice_ - 2 * kWideCopy;
        Staging staging(buffer.data(), buffer.data() + slice_, capacity, sectionOffsets_[section]);
        const std::size_t fieldsPerRoom = FieldsPerRoom(delimiter, capacity);
        Tile tile(cursors.size(), tiles_, kWideCopy + SizeOf(delimiter));
        // A standard CSV record gives empty fields once it has ended, so from the first output
        // line in which the shortest gives its last field on, every field may be a record's last.
        auto nextLineLength =
            Scan::kQuoted ? lineLengths_.begin()
                          : std::upper_bound(lineLengths_.begin(), lineLengths_.end(), first);
        for (std::size_t column = first; column < last;) {
            // Cursors over lost bytes no longer agree with the line lengths: stop (the caller
            // fails the result) before one is asked for a field past its end.
            if (lines_.Damaged()) {
                return;
            }
            const std::uint64_t before = staging.Produced();
            // The next output line in which some line gives its last field.
            const std::size_t lineEnds =
                nextLineLength != lineLengths_.end() ? *nextLineLength - 1 : last;
            if (column >= lineEnds) {
                EmitColumn<true>(cursors, reading, delimiter, fieldsPerRoom, staging, sink);
                staging.AppendLineEnd(sink);
                // Lines that just gave their last field drop out, so ragged input costs no
                // more than its fields; the known line lengths say when that happens.
                if constexpr (!Scan::kQuoted) {
                    std::erase_if(cursors, [](const Cursor& line) { return line.Finished(); });
                    ++nextLineLength;
                }
                ++column;
            } else {
                const std::size_t count =
                    std::min({ShortColumnsPerRoom(cursors.size(), delimiter, fieldsPerRoom),
                              lineEnds - column, last - column});
                const std::size_t tiled =
                    std::min({tile.columns, lineEnds - column, last - column});
                if (count > 1) {
                    EmitShortColumns(cursors, reading, count, delimiter, staging, sink);
                    column += count;
                } else if (tiled > 1 &&
                           EmitTile(cursors, reading, tiled, delimiter, tile, staging, sink)) {
                    column += tiled;
                } else {
                    EmitColumn<false>(cursors, reading, delimiter, fieldsPerRoom, staging, sink);
                    staging.AppendLineEnd(sink);
                    ++column;
                }
            }
            pacer.Tick(static_cast<std::size_t>(staging.Produced() - before));
        }
        staging.Flush(sink);
    }

    // Appends one output line: the next field of every line; kLineEnds when it is the last
    // field of some line.
    template <bool kLineEnds, class Separator>
    static void EmitColumn(std::vector<Cursor>& lines, const Reading reading,
                           const Separator delimiter, std::size_t fieldsPerRoom, Staging& staging,
                           ByteSink& sink) {
        // Plain locals: stores through the position could alias anything reached through
        // members.
        Cursor* cursor = lines.data();
        Cursor* const end = cursor + lines.size();
        Cursor* const lastFetching = end - std::min(kFetchAhead, lines.size());
        Staging::Position position = staging.Here();
        // The first line has every column, so it always opens the output line.
        staging.AppendField(position, NoSeparator{}, cursor->template NextField<kLineEnds>(reading),
                            sink);
        ++cursor;
        while (cursor < end) {
            const std::size_t fields =
                std::min(fieldsPerRoom, static_cast<std::size_t>(end - cursor));
            const std::size_t room = fields * RoomPerField(delimiter);
            staging.MakeRoom(position, room, sink);
            AppendNextFields<kLineEnds>(cursor, cursor + fields, lastFetching, reading, delimiter,
                                        room, staging, position, sink);
            cursor += fields;
        }
        staging.MoveTo(position);
    }

    // Appends the next field of the lines in [cursor, stop), each after the delimiter, where room
    // was made for `room` bytes; fetches ahead for those before `lastFetching`. Inlined, so the
    // position stays in registers: in memory, every store of a field could change it.
    template <bool kLineEnds, class Separator>
    [[gnu::always_inline]] static void AppendNextFields(
        Cursor* cursor, Cursor* const stop, Cursor* const lastFetching, const Reading reading,
        const Separator delimiter, std::size_t room, Staging& staging, Staging::Position& position,
        ByteSink& sink) {
        for (Cursor* const fetchingEnd = std::min(stop, lastFetching); cursor < fetchingEnd;
             ++cursor) {
            cursor[kFetchAhead].FetchAhead();
            staging.AppendInRoom(position, delimiter,
                                 cursor->template NextField<kLineEnds>(reading), room, sink);
        }
        for (; cursor < stop; ++cursor) {
            staging.AppendInRoom(position, delimiter,
                                 cursor->template NextField<kLineEnds>(reading), room, sink);
        }
    }

    // What an output line of `fields` short fields takes of a room, its line end included.
    template <class Separator>
    static std::size_t ShortLineRoom(std::size_t fields, const Separator& delimiter) {
        return RoomPerField(NoSeparator{}) + (fields - 1) * RoomPerField(delimiter) + 2;
    }

    // How many output lines of `fields` fields fit in one room; 0 when the delimiter is too long
    // for rooms.
    template <class Separator>
    static std::size_t ShortColumnsPerRoom(std::size_t fields, const Separator& delimiter,
                                           std::size_t fieldsPerRoom) {
        return fieldsPerRoom * RoomPerField(delimiter) / ShortLineRoom(fields, delimiter);
    }

    // Appends `count` output lines, in none of which a line gives its last field, with one room
    // made for them all: where output lines are short, making room and ending each line on its
    // own would take as long as its fields.
    template <class Separator>
    static void EmitShortColumns(std::vector<Cursor>& lines, const Reading reading,
                                 std::size_t count, const Separator delimiter, Staging& staging,
                                 ByteSink& sink) {
        Cursor* const begin = lines.data();
        Cursor* const end = begin + lines.size();
        Cursor* const lastFetching = end - std::min(kFetchAhead, lines.size());
        const std::size_t room = count * ShortLineRoom(lines.size(), delimiter);
        Staging::Position position = staging.Here();
        staging.MakeRoom(position, room, sink);
        for (std::size_t column = 0; column < count; ++column) {
            staging.AppendInRoom(position, NoSeparator{}, begin->template NextField<false>(reading),
                                 room, sink);
            AppendNextFields<false>(begin + 1, end, lastFetching, reading, delimiter, room, staging,
                                    position, sink);
            Staging::PutLineEnd(position);
        }
        staging.MoveTo(position);
    }

    // Output lines produced together, each in a room of its own until all are whole, and the
    // cursors as they were before, to start again from when a room turns out too small.
    struct Tile {
        // For `lines` lines, with `fieldRoom` bytes of room for each short field; no columns
        // when fewer than two output lines would fit.
        Tile(std::size_t lines, TileBudget budget, std::size_t fieldRoom)
            : lineRoom(lines * fieldRoom + 2),
              fetch(budget.inputPerField),
              columns(
                  std::clamp(lines / kLinesPerTileColumn, kFewestTileColumns, kMostTileColumns)) {
            const std::size_t kept = lines * sizeof(Cursor);
            columns =
                std::min(columns, budget.memory > kept ? (budget.memory - kept) / lineRoom : 0);
            if (columns < 2) {
                columns = 0;
            }
        }
        // Rooms are taken at the first use, as most tables never need them.
        char* Room(std::size_t k) {
            if (rooms.size() == 0) {
                rooms = ByteBuffer(columns * lineRoom);
            }
            return rooms.data() + k * lineRoom;
        }

        std::size_t lineRoom;
        std::size_t fetch;  // input bytes to fetch ahead per output line
        std::size_t columns;
        ByteBuffer rooms;
        std::vector<Cursor> saved;
    };

    // Appends `count` output lines, in none of which a line gives its last field, taking the
    // next `count` fields of each line at once: while thousands of lines are read a field at a
    // time, each read finds its bytes long gone from the caches, and its page from the TLB.
    // False, with the cursors as before and nothing appended, when an output line outgrows its
    // room (fields longer than a short one); then the tile shrinks.
    template <class Separator>
    static bool EmitTile(std::vector<Cursor>& lines, const Reading reading, std::size_t count,
                         const Separator delimiter, Tile& tile, Staging& staging, ByteSink& sink) {
        tile.saved.assign(lines.begin(), lines.end());
        std::array<char*, kMostTileColumns> to{};
        std::array<char*, kMostTileColumns> ends{};
        for (std::size_t k = 0; k < count; ++k) {
            to[k] = tile.Room(k);
            ends[k] = to[k] + tile.lineRoom - 2;
        }
        Cursor* cursor = lines.data();
        Cursor* const end = cursor + lines.size();
        Cursor* const lastFetching = end - std::min(kFetchAhead, lines.size());
        const std::size_t span = std::min(count * tile.fetch, kLongestFetch);
        bool fits = AppendTileFields(*cursor, reading, count, NoSeparator{}, to, ends);
        for (++cursor; fits && cursor < end; ++cursor) {
            if (cursor < lastFetching) {
                cursor[kFetchAhead].FetchAhead(span);
            }
            fits = AppendTileFields(*cursor, reading, count, delimiter, to, ends);
        }
        if (!fits) {
            std::copy(tile.saved.begin(), tile.saved.end(), lines.begin());
            tile.columns = tile.columns / 2 > 1 ? tile.columns / 2 : 0;
            return false;
        }
        for (std::size_t k = 0; k < count; ++k) {
            Staging::Position position{to[k], nullptr};
            Staging::PutLineEnd(position);
            staging.Append({tile.Room(k), Distance(tile.Room(k), position.to)}, sink);
        }
        return true;
    }

    // Appends one line's next `count` fields, each to its own output line; false when one has
    // no room left.
    template <class Separator>
    [[gnu::always_inline]] static bool AppendTileFields(
        Cursor& line, const Reading reading, std::size_t count, const Separator delimiter,
        std::array<char*, kMostTileColumns>& to, const std::array<char*, kMostTileColumns>& ends) {
        for (std::size_t k = 0; k < count; ++k) {
            const std::string_view field = line.template NextField<false>(reading);
            if (SizeOf(delimiter) + std::max(field.size(), kWideCopy) > Distance(to[k], ends[k]))
                [[unlikely]] {
                return false;
            }
            to[k] = Put(PutSeparator(to[k], delimiter), field.data(), field.size());
        }
        return true;
    }

    const TextLines& lines_;
    GatherSections sections_;
    std::vector<GatherRange> ranges_;
    std::vector<std::uint64_t> sectionOffsets_;
    std::string prefix_;
    std::vector<std::size_t> lineLengths_;  // distinct, ascending
    Delimiter delimiter_;
    std::size_t slice_;
    TileBudget tiles_;
    unsigned threads_;
};

// The staging slice for sections whose largest gives `sectionBytes` bytes, out of `fields` fields
// in all: room for those bytes and for the batch of fields made room for ahead of the last ones,
// so a small result goes out in one write; no more than `slice`. A small file's result then
// takes a few pages instead of a megabyte that the allocator may hand back to the system and
// take again for every file.
std::size_t SliceFor(std::uint64_t sectionBytes, std::uint64_t fields, std::size_t delimiterSize,
                     std::size_t slice) {
    const std::uint64_t batch =
        std::min<std::uint64_t>(fields, kFieldsPerRoom) * (kWideCopy + delimiterSize);
    return static_cast<std::size_t>(
        std::clamp<std::uint64_t>(sectionBytes + batch + 2 * kWideCopy, kSmallestSlice, slice));
}

// Memory a gather takes per kept line: what planning keeps (with room for its vectors to grow)
// and a cursor per line in each thread that produces.
template <class Scan>
std::size_t GatherBytesPerLine(std::size_t sections, unsigned threads) {
    return 3 * (sizeof(KeptLine) + sizeof(std::size_t) + (sections - 1) * sizeof(const char*)) +
           threads * sizeof(GatherCursor<Scan>);
}

}  // namespace

template <class Scan>
GatherMemory GatherMemoryWithin(std::size_t budget, std::size_t sections, std::size_t ranges,
                                unsigned threads) {
    GatherMemory memory;
    memory.budget = budget;
    memory.slice = std::clamp(budget / kStagingShare / 2 / threads, kSmallestSlice, kLargestSlice);
    const std::size_t fixed = memory.slice * 2 * threads;
    memory.lineLimit = budget > fixed
                           ? (budget - fixed) / GatherBytesPerLine<Scan>(sections, threads) / ranges
                           : 0;
    return memory;
}

GatherSections SectionsFor(std::size_t columns, std::size_t ranges) {
    GatherSections sections;
    const std::size_t count = std::max<std::size_t>(std::min(ranges, columns), 1);
    for (std::size_t s = 0; s < count; ++s) {
        sections.first.push_back(columns / count * s + std::min(s, columns % count));
    }
    sections.columns = columns;
    return sections;
}

template <class Scan>
Planned GatherPlanned(const TextLines& lines, GatherSections sections,
                      std::vector<GatherRange> ranges, std::string_view prefix,
                      std::string_view delimiter, const GatherMemory& memory, unsigned threads) {
    const std::size_t columns = sections.columns;
    const std::size_t count = sections.first.size();
    std::uint64_t fieldBytes = 0;
    std::uint64_t fields = 0;
    ReadingFacts facts;
    std::vector<std::uint64_t> offsets(count, prefix.size());
    for (const GatherRange& range : ranges) {
        facts.Add(range.facts);
        fieldBytes += range.fieldBytes;
        fields += range.fields;
        for (std::size_t s = 1; s < count; ++s) {
            offsets[s] += range.bytesBefore[s] + range.fieldsBefore[s] * delimiter.size();
        }
    }
    for (std::size_t s = 1; s < count; ++s) {
        // Each output line before the section has one delimiter fewer than fields, and CR LF.
        offsets[s] += 2 * sections.first[s] - sections.first[s] * delimiter.size();
    }
    std::size_t kept = 0;
    for (const GatherRange& range : ranges) {
        kept += range.lines.size();
    }
    const std::size_t used =
        memory.slice * 2 * threads + kept * GatherBytesPerLine<Scan>(count, threads);
    const TileBudget tiles{
        memory.budget > used ? std::min(kLargestTile, (memory.budget - used) / threads) : 0,
        static_cast<std::size_t>((fieldBytes + 2 * fields) / std::max<std::uint64_t>(fields, 1))};
    const std::uint64_t size =
        prefix.size() + fieldBytes + (fields - columns) * delimiter.size() + 2 * columns;
    std::uint64_t largestSection = 0;
    for (std::size_t s = 0; s < count; ++s) {
        largestSection =
            std::max(largestSection, (s + 1 < count ? offsets[s + 1] : size) - offsets[s]);
    }
    return {
        size,
        std::make_unique<GatherPlan<Scan>>(
            lines, std::move(sections), std::move(ranges), std::move(offsets), prefix, delimiter,
            SliceFor(largestSection, fields, delimiter.size(), memory.slice), tiles, threads),
        facts};
}

template <class Scan>
Planned PlanGather(const TextLines& lines, const std::vector<Range>& ranges,
                   std::string_view delimiter, std::size_t columns, GatherMemory memory,
                   unsigned threads, Pacer& pacer) {
    GatherSections sections = SectionsFor(columns, ranges.size());
    std::vector<GatherRange> planned(ranges.size());
    std::atomic<bool> complete{true};
    RunPieces(ranges.size(), threads, pacer, [&](std::size_t range, Pacer& piecePacer) {
        GatherPlanner<Scan> planner(sections, memory.lineLimit, planned[range]);
        if (!planner.Plan(lines, ranges[range], piecePacer)) {
            complete = false;
        }
    });
    if (!complete) {
        return {};
    }
    return GatherPlanned<Scan>(lines, std::move(sections), std::move(planned), {}, delimiter,
                               memory, threads);
}

#define TABULON_PLAN_GATHER(...)                                                          \
    template Planned PlanGather<__VA_ARGS__>(const TextLines&, const std::vector<Range>&, \
                                             std::string_view, std::size_t, GatherMemory, \
                                             unsigned, Pacer&);
TABULON_EVERY_CUT_SCAN(TABULON_PLAN_GATHER)
#define TABULON_GATHER_FOR_EVERY_READING(...)                                                    \
    template GatherMemory GatherMemoryWithin<__VA_ARGS__>(std::size_t, std::size_t, std::size_t, \
                                                          unsigned);                             \
    template Planned GatherPlanned<__VA_ARGS__>(const TextLines&, GatherSections,                \
                                                std::vector<GatherRange>, std::string_view,      \
                                                std::string_view, const GatherMemory&, unsigned);
TABULON_EVERY_CUT_SCAN(TABULON_GATHER_FOR_EVERY_READING)
TABULON_EVERY_QUOTED_SCAN(TABULON_GATHER_FOR_EVERY_READING)

}  // namespace tabulon::detail
