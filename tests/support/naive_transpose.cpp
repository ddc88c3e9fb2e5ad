#include "support/naive_transpose.h"

#include <vector>

namespace tabulon::test {

namespace {

std::vector<std::string> NaiveSplit(const std::string& line) {
    std::vector<std::string> fields;
    if (line.empty()) {
        return fields;
    }
    std::string field;
    for (char c : line) {
        if (c == ',') {
            fields.push_back(field);
            field.clear();
        } else {
            field.push_back(c);
        }
    }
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
    if (text.empty() || text.back() != '\n') {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

std::string NaiveTranspose(const std::string& text, const std::string& delimiter) {
    std::vector<std::vector<std::string>> lines;
    for (const std::string& line : NaiveLines(text)) {
        lines.push_back(NaiveSplit(line));
    }
    const std::size_t columns = lines[0].size();
    std::string result;
    for (std::size_t j = 0; j < columns; ++j) {
        for (const std::vector<std::string>& fields : lines) {
            if (fields.size() > j) {
                result += fields[j] + delimiter;
            }
        }
        result.resize(result.size() - delimiter.size());
        result += "\r\n";
    }
    return result;
}

}  // namespace tabulon::test
