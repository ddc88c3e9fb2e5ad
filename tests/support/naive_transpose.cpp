/*
 * Transposes text with no quoting rules: lines are cut at LF with a trailing CR removed, and
 * fields are cut at every separator. The first line's fields set how many output lines there are.
 * Each later line appends the delimiter and its field to the output lines it has fields for;
 * fields beyond the first line's width are dropped. Every output line ends with CR LF.
 */
#include "support/naive_transpose.h"

#include <vector>

namespace tabulon::test {

namespace {

std::vector<std::string> NaiveSplit(const std::string& line, char separator) {
    std::vector<std::string> fields;
    // An empty line has no fields, so it adds nothing to any output line, not even a delimiter.
    if (line.empty()) {
        return fields;
    }
    std::string field;
    for (char c : line) {
        if (c == separator) {
            fields.push_back(field);
            field.clear();
        } else {
            field.push_back(c);
        }
    }
    // The last field is kept even when empty: "a," splits into [a, ""].
    fields.push_back(field);
    return fields;
}

std::vector<std::string> NaiveLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(text[i]);
        }
    }
    // No empty line follows a final LF; empty text still gives one empty line, so lines[0] always
    // exists.
    if (text.empty() || text.back() != '\n') {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

std::string NaiveTranspose(const std::string& text, const std::string& delimiter, char separator) {
    const std::vector<std::string> lines = NaiveLines(text);
    // The first line's fields open the output lines; each later line adds its fields to them.
    std::vector<std::string> outputLines = NaiveSplit(lines[0], separator);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> fields = NaiveSplit(lines[i], separator);
        for (std::size_t j = 0; j < fields.size() && j < outputLines.size(); ++j) {
            outputLines[j] += delimiter + fields[j];
        }
    }
    std::string result;
    for (const std::string& line : outputLines) {
        result += line + "\r\n";
    }
    return result;
}

}  // namespace tabulon::test
