/*
 * Reads CSV a byte at a time into records of strings, following the quoting rules, and then writes
 * them transposed. Output line k joins field k of every record with the delimiter, quoting fields
 * as needed, and ends each line with CR LF. A leading kByteOrderMark is copied to the output
 * unchanged. When a quoted field is still open at the end, parsing stops and only the line where
 * that quote opened is reported.
 */
#include "support/naive_csv.h"

#include <algorithm>
#include <vector>

namespace tabulon::test {

namespace {

const std::string kByteOrderMark = "\xEF\xBB\xBF";

using Record = std::vector<std::string>;

bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }

// Skips the line break at `at`: CR LF counts as one.
std::size_t AfterLineBreak(const std::string& text, std::size_t at) {
    // A lone CR or a lone LF is one byte; callers pass an `at` inside the text.
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
        return at + 2;
    }
    return at + 1;
}

std::size_t LineOf(const std::string& text, std::size_t offset) {
    std::size_t line = 1;
    for (std::size_t at = 0; at < offset;) {
        if (IsLineBreak(text[at])) {
            ++line;
            at = AfterLineBreak(text, at);
        } else {
            ++at;
        }
    }
    return line;
}

std::string Quoted(const std::string& value, const std::string& delimiter) {
    bool needsQuotes = false;
    for (const char c : value) {
        // Only the delimiter's first byte is checked; an empty delimiter leaves quotes and line
        // breaks as the only reasons to quote.
        if (c == '"' || c == '\r' || c == '\n' || (!delimiter.empty() && c == delimiter[0])) {
            needsQuotes = true;
        }
    }
    if (!needsQuotes) {
        return value;
    }
    std::string out = "\"";
    for (const char c : value) {
        // Inner quotes are doubled, so say "hi" becomes "say ""hi""" in quotes.
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return out + "\"";
}

}  // namespace

NaiveCsvResult NaiveCsvTranspose(const std::string& text, const std::string& delimiter,
                                 char separator) {
    NaiveCsvResult result;
    std::size_t at = 0;
    // compare limits itself to the text's length, so texts shorter than the mark simply do not
    // match.
    if (text.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0) {
        result.output = kByteOrderMark;
        at = kByteOrderMark.size();
    }
    std::vector<Record> records;
    while (at < text.size()) {
        Record record;
        if (IsLineBreak(text[at])) {
            // An empty line: a record with no fields.
            records.push_back(record);
            at = AfterLineBreak(text, at);
            continue;
        }
        bool recordEnded = false;
        while (!recordEnded) {
            std::string value;
            // A quote opens a quoted field only at the start of a field.
            if (at < text.size() && text[at] == '"') {
                const std::size_t opened = at;
                ++at;
                bool closed = false;
                while (at < text.size() && !closed) {
                    // A doubled quote inside a quoted field stands for one quote byte.
                    if (text[at] == '"' && at + 1 < text.size() && text[at + 1] == '"') {
                        value += '"';
                        at += 2;
                    } else if (text[at] == '"') {
                        closed = true;
                        ++at;
                    } else {
                        value += text[at];
                        ++at;
                    }
                }
                if (!closed) {
                    result.unclosedLine = LineOf(text, opened);
                    // Nothing but the copied mark has been written yet, since output lines are
                    // built only after every record is read.
                    return result;
                }
            }
            // Unquoted bytes, or those after a closing quote, up to a separator or line break.
            while (at < text.size() && text[at] != separator && !IsLineBreak(text[at])) {
                value += text[at];
                ++at;
            }
            record.push_back(value);
            if (at < text.size() && text[at] == separator) {
                // A separator as the last byte sends the loop round once more at the end of the
                // text, adding an empty last field: "a," reads as [a, ""].
                ++at;
            } else {
                if (at < text.size()) {
                    at = AfterLineBreak(text, at);
                }
                recordEnded = true;
            }
        }
        records.push_back(record);
    }
    // The longest record sets the number of output lines; an empty line's record adds only an
    // empty slot to each.
    std::size_t width = 0;
    for (const Record& record : records) {
        width = std::max(width, record.size());
    }
    for (std::size_t k = 0; k < width; ++k) {
        for (std::size_t r = 0; r < records.size(); ++r) {
            if (r != 0) {
                result.output += delimiter;
            }
            // Records shorter than line k leave nothing between their delimiters.
            if (k < records[r].size()) {
                result.output += Quoted(records[r][k], delimiter);
            }
        }
        result.output += "\r\n";
    }
    return result;
}

}  // namespace tabulon::test
