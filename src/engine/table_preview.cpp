#include "engine/table_preview.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/byte_scan.h"
#include "engine/csv_fields.h"
#include "engine/text_lines.h"
#include "engine/transpose.h"
#include "platform/byte_buffer.h"
#include "platform/failure.h"
#include "platform/regular_file.h"

namespace tabulon {
namespace {

using Grid = std::vector<std::vector<std::string>>;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Standard CSV is walked this much at a time, so a walk that has all it needs stops soon.
constexpr std::size_t kWalkPiece = std::size_t{64} << 10;

// The start copied into a ByteBuffer as far as it is read, and a block past that: scanners may
// read whole blocks at the end of what they read, and the records kept go on to the
// transposition without another copy. A preview that needs a few records copies no more.
class StartCopy {
public:
    explicit StartCopy(std::string_view start) : start_(start), bytes_(start.size()) {}

    std::string_view Start() const { return start_; }
    const char* Data() const { return bytes_.data(); }

    // Copies the bytes before `to`, and a block past them.
    void Through(std::size_t to) {
        const std::size_t end = std::min(start_.size(), to + kBlock);
        if (end > copied_) {
            std::memcpy(bytes_.data() + copied_, start_.data() + copied_, end - copied_);
            copied_ = end;
        }
    }

    // The first `size` bytes as lines.
    TextLines Lines(std::size_t size) && {
        Through(size);
        bytes_.Shrink(size);
        return TextLines(std::move(bytes_));
    }

private:
    std::string_view start_;
    ByteBuffer bytes_;
    std::size_t copied_ = 0;
};

// The records kept of a file's start, and what they hold.
class KeptRecords {
public:
    explicit KeptRecords(const PreviewLimits& limits) : limits_(limits) {}

    bool Full() const { return counts_.records == limits_.records; }
    // Whether another value of the record under way is shown.
    bool Shows(std::size_t column) const { return column < limits_.cells; }
    // Room for the values shown of a record as wide as the first.
    std::size_t ValuesExpected() const { return std::min(limits_.cells, counts_.firstFields); }

    // Keeps a record of `fields` fields, the first of them `values`. One that `countsApart`
    // (an empty line under the plain rules, which the conversion leaves out) is neither shorter
    // nor longer than the first.
    void Keep(std::vector<std::string> values, std::size_t fields, bool quotedSeparators,
              bool countsApart = false) {
        if (counts_.records == 0) {
            counts_.firstFields = fields;
        } else if (!countsApart) {
            counts_.shorter += fields < counts_.firstFields ? 1 : 0;
            counts_.longer += fields > counts_.firstFields ? 1 : 0;
        }
        counts_.widestFields = std::max(counts_.widestFields, fields);
        counts_.quotedSeparators = counts_.quotedSeparators || quotedSeparators;
        ++counts_.records;
        values_.push_back(std::move(values));
    }

    // The kept records take the start's first `end` bytes; `more` when the file goes on past them.
    void EndAt(std::size_t end, bool more) {
        end_ = end;
        counts_.moreFollow = more;
    }
    void MarkFirstRecordCut() {
        counts_.firstRecordCut = true;
        counts_.moreFollow = true;
    }

    std::size_t End() const { return end_; }
    const PreviewCounts& Counts() const { return counts_; }
    Grid TakeValues() { return std::move(values_); }

private:
    const PreviewLimits& limits_;
    Grid values_;
    PreviewCounts counts_;
    std::size_t end_ = 0;
};

// Keeps `line` cut at every separator; an empty line has no fields, as the conversion reads it.
// The block past the line may be read.
void KeepLine(std::string_view line, char separator, KeptRecords& kept) {
    std::vector<std::string> values;
    values.reserve(kept.ValuesExpected());
    std::size_t fields = line.empty() ? 0 : 1;
    std::size_t fieldStart = 0;
    for (std::size_t block = 0; block < line.size(); block += kBlock) {
        std::uint64_t cuts =
            WithinData(FastScan::Matches(line.data() + block, separator), line.size() - block);
        for (; cuts != 0; cuts &= cuts - 1) {
            const std::size_t cut = block + LowestBit(cuts);
            if (kept.Shows(fields - 1)) {
                values.emplace_back(line.substr(fieldStart, cut - fieldStart));
            }
            fieldStart = cut + 1;
            ++fields;
        }
    }
    if (fields != 0 && kept.Shows(fields - 1)) {
        values.emplace_back(line.substr(fieldStart));
    }
    kept.Keep(std::move(values), fields, false, line.empty());
}

// The plain rules: lines end at LF, a CR before it dropped; fields end at every separator.
void KeepLines(StartCopy& copy, bool wholeFile, char separator, KeptRecords& kept) {
    const std::string_view start = copy.Start();
    const auto copied = [&](std::size_t from, std::size_t to) {
        copy.Through(to);
        return std::string_view(copy.Data() + from, to - from);
    };
    std::size_t end = start.size();
    if (!wholeFile) {
        const std::size_t lastLineFeed = start.rfind('\n');
        if (lastLineFeed == std::string_view::npos) {
            // The first line alone is longer than the bytes read: its fields up to the last
            // separator are whole.
            kept.MarkFirstRecordCut();
            const std::size_t lastSeparator = start.rfind(separator);
            if (lastSeparator != std::string_view::npos && lastSeparator != 0) {
                KeepLine(copied(0, lastSeparator), separator, kept);
                kept.EndAt(lastSeparator, true);
            }
            return;
        }
        end = lastLineFeed + 1;
    }
    // As TextLines cuts them: a final line feed starts no further line, and an empty text is
    // one empty line.
    std::size_t at = 0;
    do {
        if (kept.Full()) {
            break;
        }
        const void* found = std::memchr(start.data() + at, '\n', end - at);
        const std::size_t lineFeed =
            found != nullptr
                ? static_cast<std::size_t>(static_cast<const char*>(found) - start.data())
                : end;
        std::size_t lineEnd = lineFeed;
        if (found != nullptr && lineEnd != at && start[lineEnd - 1] == '\r') {
            --lineEnd;
        }
        KeepLine(copied(at, lineEnd), separator, kept);
        at = found != nullptr ? lineFeed + 1 : end;
    } while (at < end);
    kept.EndAt(at, !wholeFile || at < start.size());
}

// Standard CSV, read by the engine's own walk.
void KeepRecords(StartCopy& copy, bool wholeFile, char separator, KeptRecords& kept) {
    const char* const data = copy.Data();
    const std::string_view text(data, copy.Start().size());
    const std::size_t begin = copy.Start().starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    std::vector<std::string> values;
    std::size_t fields = 0;
    bool quotedSeparators = false;
    std::size_t lastFieldEnd = begin;
    std::size_t end = begin;
    const char cutBytes[] = {separator, '\r', '\n'};
    const std::string_view cuts(cutBytes, sizeof cutBytes);
    auto onField = [&](std::size_t column, detail::CsvFieldBytes field) {
        if (kept.Full()) {
            return;
        }
        const std::string_view raw(field.start, Distance(field.start, field.end));
        if (kept.Shows(column)) {
            values.push_back(field.dirty ? detail::CsvValue(raw) : std::string(raw));
        }
        // Within a field that opens a quote, a separator or a line break can only be quoted.
        quotedSeparators = quotedSeparators || (field.dirty && raw.front() == '"' &&
                                                raw.find_first_of(cuts) != raw.npos);
        fields = column + 1;
        lastFieldEnd = Distance(data, field.end);
    };
    auto onRecordEnd = [&](std::size_t count, const char* /*lastFieldEnd*/, const char* next) {
        if (kept.Full()) {
            return;
        }
        kept.Keep(std::move(values), count, quotedSeparators);
        values = {};
        values.reserve(kept.ValuesExpected());
        fields = 0;
        quotedSeparators = false;
        end = Distance(data, next);
        // The LF of a CR LF belongs to the record it ends.
        if (end < text.size() && text[end] == '\n' && text[end - 1] == '\r') {
            ++end;
        }
    };
    // The walk looks at the byte before where it starts.
    copy.Through(begin);
    detail::CsvWalk walk(text, begin, separator, '"');
    // A whole file is walked to its end, where a quoted field left open fails it.
    for (std::size_t at = begin; at < text.size() && (wholeFile || !kept.Full());
         at += kWalkPiece) {
        const std::size_t to = std::min(text.size(), at + kWalkPiece);
        copy.Through(to);
        walk.Walk<FastScan>(data + at, data + to, onField, onRecordEnd);
    }
    if (wholeFile) {
        if (!walk.Finish(data + text.size(), onField, onRecordEnd)) {
            throw Failure(
                detail::UnclosedQuoteDescription(copy.Start(), Distance(data, walk.FieldOpened())));
        }
    } else if (kept.Counts().records == 0 && !kept.Full()) {
        // Not even the first record ended within the bytes read: its fields up to the last
        // separator outside quotes are whole.
        kept.MarkFirstRecordCut();
        if (lastFieldEnd > begin) {
            kept.Keep(std::move(values), fields, quotedSeparators);
            kept.EndAt(lastFieldEnd, true);
        }
        return;
    }
    kept.EndAt(end, !wholeFile || end < text.size());
}

// The result's lines as the plain rules read them back: ending at LF, a CR before it dropped,
// cut at every occurrence of the delimiter. An empty line has no cells; with no delimiter, a
// line is one cell.
Grid CutPlainResult(std::string_view text, std::string_view delimiter,
                    const PreviewLimits& limits) {
    Grid rows;
    for (std::size_t at = 0; at < text.size() && rows.size() < limits.records;) {
        const std::size_t lineFeed = std::min(text.find('\n', at), text.size());
        std::size_t lineEnd = lineFeed;
        if (lineFeed != text.size() && lineEnd != at && text[lineEnd - 1] == '\r') {
            --lineEnd;
        }
        const std::string_view line = text.substr(at, lineEnd - at);
        std::vector<std::string>& row = rows.emplace_back();
        for (std::size_t from = 0; !line.empty() && row.size() < limits.cells;) {
            const std::size_t cut = delimiter.empty()       ? line.npos
                                    : delimiter.size() == 1 ? line.find(delimiter.front(), from)
                                                            : line.find(delimiter, from);
            row.emplace_back(line.substr(from, cut - from));
            if (cut == line.npos) {
                break;
            }
            from = cut + delimiter.size();
        }
        at = lineFeed + 1;
    }
    return rows;
}

bool IsLineBreak(char byte) { return byte == '\r' || byte == '\n'; }

// The result's lines read back as standard CSV, the whole delimiter taken for the separator. The
// engine quotes every value that holds the delimiter's first byte, so outside quotes that byte
// always opens a delimiter; a reader that took that byte alone for the separator would give the
// cell after it the rest of a longer delimiter, which the conversion never put there. (A
// delimiter that starts with a quote cannot be read back for certain: a quote after a closing
// one reads as a doubled quote, as CSV has it.) A byte order mark opens the result, not its
// first cell; an empty line is a record with no cells.
class CsvResultReader {
public:
    CsvResultReader(std::string_view text, std::string_view delimiter)
        : text_(text),
          delimiter_(delimiter),
          at_(text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0) {}

    Grid Read(const PreviewLimits& limits) {
        Grid rows;
        while (at_ < text_.size() && rows.size() < limits.records) {
            std::vector<std::string>& row = rows.emplace_back();
            bool ended = IsLineBreak(text_[at_]);
            while (!ended && row.size() < limits.cells) {
                row.push_back(Value());
                ended = !SkipDelimiter();
            }
            at_ = ended ? AfterLineBreak() : PastLineEnd();
        }
        return rows;
    }

private:
    // The value that starts at the reader's place, which moves past it.
    std::string Value() {
        std::string value;
        if (at_ < text_.size() && text_[at_] == '"') {
            for (++at_;;) {
                const std::size_t quote = std::min(text_.find('"', at_), text_.size());
                value.append(text_.substr(at_, quote - at_));
                at_ = std::min(quote + 1, text_.size());
                if (at_ == text_.size() || text_[at_] != '"') {
                    break;
                }
                value.push_back('"');
                ++at_;
            }
        }
        // Bytes after a closing quote join the value up to the delimiter or the line's end.
        const std::size_t from = at_;
        while (at_ < text_.size() && !IsLineBreak(text_[at_]) && !DelimiterAt(at_)) {
            ++at_;
        }
        value.append(text_.substr(from, at_ - from));
        return value;
    }

    bool DelimiterAt(std::size_t offset) const {
        return !delimiter_.empty() && text_[offset] == delimiter_.front() &&
               (delimiter_.size() == 1 || text_.substr(offset).starts_with(delimiter_));
    }

    // Moves past the delimiter that follows a value; false at a line break or the end instead.
    bool SkipDelimiter() {
        if (at_ == text_.size() || !DelimiterAt(at_)) {
            return false;
        }
        at_ += delimiter_.size();
        return true;
    }

    // Past the line break at the reader's place; CR LF is one.
    std::size_t AfterLineBreak() const {
        if (at_ == text_.size()) {
            return at_;
        }
        const bool crLf = text_[at_] == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n';
        return at_ + (crLf ? 2 : 1);
    }

    // Past the end of the line, from the start of a cell that is not shown: the first LF with an
    // even number of quotes before it. The engine quotes every value that holds a line break and
    // ends each line with CR LF, so that LF ends the line.
    std::size_t PastLineEnd() const {
        bool quoted = false;
        for (std::size_t from = at_;;) {
            const std::size_t lineFeed = std::min(text_.find('\n', from), text_.size());
            quoted =
                quoted != (FastScan::Count(text_.data() + from, lineFeed - from, '"') % 2 == 1);
            if (!quoted || lineFeed == text_.size()) {
                return std::min(lineFeed + 1, text_.size());
            }
            from = lineFeed + 1;
        }
    }

    std::string_view text_;
    std::string_view delimiter_;
    std::size_t at_;
};

}  // namespace

TablePreview PreviewTable(std::string_view start, bool wholeFile, const ReadingOptions& reading,
                          std::string_view delimiter, const PreviewLimits& limits) {
    const char separator = SeparatorByte(reading.separator);
    StartCopy copy(start);
    KeptRecords kept(limits);
    if (reading.standardCsv) {
        KeepRecords(copy, wholeFile, separator, kept);
    } else {
        KeepLines(copy, wholeFile, separator, kept);
    }
    TablePreview preview;
    preview.counts = kept.Counts();
    preview.asRead = kept.TakeValues();
    // A file that goes on past the records kept has another record, or may have (a first record
    // longer than the bytes read, or a start that ends at a CR, which its LF alone may follow),
    // so the conversion would not pass it over.
    preview.passedOver = preview.counts.records < 2 && !preview.counts.moreFollow;
    if (preview.counts.records == 0) {
        return preview;
    }
    const TextLines lines = std::move(copy).Lines(kept.End());
    const TransposedText transposed = TransposeLines(lines, reading, delimiter);
    if (!reading.standardCsv) {
        preview.counts.quotedSeparators = transposed.facts().quotedSeparators;
    }
    if (!preview.passedOver) {
        const std::string result = transposed.ToString();
        preview.result = reading.standardCsv ? CsvResultReader(result, delimiter).Read(limits)
                                             : CutPlainResult(result, delimiter, limits);
    }
    return preview;
}

TablePreview PreviewFile(const std::string& path, const ReadingOptions& reading,
                         std::string_view delimiter, const PreviewLimits& limits) {
    Pacer pacer;
    const FileStart start = ReadFileStart(path, limits.bytes, pacer);
    return PreviewTable(start.bytes, start.whole, reading, delimiter, limits);
}

}  // namespace tabulon
