#include "engine/csv_fields.h"

namespace tabulon::detail {

std::string CsvValue(std::string_view raw) {
    if (raw.empty() || raw.front() != '"') {
        return std::string(raw);
    }
    std::string value;
    std::size_t at = 1;
    for (; at < raw.size(); ++at) {
        if (raw[at] != '"') {
            value.push_back(raw[at]);
        } else if (at + 1 < raw.size() && raw[at + 1] == '"') {
            value.push_back('"');
            ++at;
        } else {
            break;
        }
    }
    // What follows the closing quote joins the value as it is.
    if (at < raw.size()) {
        value.append(raw.substr(at + 1));
    }
    return value;
}

std::string CsvOutput(std::string_view raw, std::string_view delimiter) {
    std::string value = CsvValue(raw);
    const bool quoted = value.find_first_of("\"\r\n") != std::string::npos ||
                        (!delimiter.empty() && value.find(delimiter.front()) != std::string::npos);
    if (!quoted) {
        return value;
    }
    std::string output = "\"";
    for (const char byte : value) {
        if (byte == '"') {
            output.push_back('"');
        }
        output.push_back(byte);
    }
    output.push_back('"');
    return output;
}

std::size_t LineNumberAt(std::string_view text, std::size_t offset) {
    std::size_t line = 1;
    for (std::size_t at = 0; at < offset && at < text.size(); ++at) {
        if (text[at] == '\n' ||
            (text[at] == '\r' && (at + 1 >= text.size() || text[at + 1] != '\n'))) {
            ++line;
        }
    }
    return line;
}

std::string UnclosedQuoteDescription(std::string_view text, std::size_t offset) {
    return "Quoted field from line " + std::to_string(LineNumberAt(text, offset)) + " not closed";
}

}  // namespace tabulon::detail
