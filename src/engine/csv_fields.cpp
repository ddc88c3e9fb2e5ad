/*
 * Turns a CSV field's input bytes into its value and into its output before a given delimiter, and
 * numbers lines for error messages. ForEachValueByte is the one walk over a value; ShapeOf counts
 * on it, and CsvOutputSize and PutCsvOutput agree, so CsvOutput sizes its string once and then
 * fills it.
 */
#include "engine/csv_fields.h"

namespace tabulon::detail {

namespace {

// Calls use(byte) for each byte of the value of `raw` (see CsvValue).
template <class Use>
void ForEachValueByte(std::string_view raw, Use&& use) {
    // A field not opening with a quote is its bytes, quotes included.
    if (raw.empty() || raw.front() != '"') {
        for (const char byte : raw) {
            use(byte);
        }
        return;
    }
    std::size_t at = 1;
    // Example: "a""b"x gives a, one quote for the doubled pair, b, then breaks at the lone quote;
    // the tail loop adds x, so the value is a"bx.
    for (; at < raw.size(); ++at) {
        if (raw[at] != '"') {
            use(raw[at]);
        } else if (at + 1 < raw.size() && raw[at + 1] == '"') {
            use('"');
            ++at;
        } else {
            break;
        }
    }
    // What follows the closing quote joins the value as it is.
    for (++at; at < raw.size(); ++at) {
        use(raw[at]);
    }
}

// The value's size, how many quotes it holds, and whether it is written in quotes.
struct ValueShape {
    std::size_t size = 0;
    std::size_t quotes = 0;
    bool quoted = false;
};

ValueShape ShapeOf(std::string_view raw, std::string_view delimiter) {
    ValueShape shape;
    const char delimiterByte = DelimiterByte(delimiter);
    ForEachValueByte(raw, [&](char byte) {
        ++shape.size;
        shape.quotes += byte == '"' ? 1 : 0;
        // Quotes, CR, LF or the delimiter's first byte anywhere in the value make the output
        // quoted.
        shape.quoted =
            shape.quoted || byte == '"' || byte == '\r' || byte == '\n' || byte == delimiterByte;
    });
    return shape;
}

}  // namespace

std::string CsvValue(std::string_view raw) {
    std::string value;
    ForEachValueByte(raw, [&](char byte) { value.push_back(byte); });
    return value;
}

bool WrittenAsItIs(std::string_view raw, char delimiterByte) {
    // A lone quote is under 2 bytes, so it is never as it is.
    if (raw.size() < 2 || raw.front() != '"' || raw.back() != '"') {
        return false;
    }
    bool needsQuotes = false;
    const std::size_t last = raw.size() - 1;
    for (std::size_t at = 1; at < last; ++at) {
        const char byte = raw[at];
        if (byte == '"') {
            // A quote within that is not doubled closes the field before its end.
            if (at + 1 == last || raw[at + 1] != '"') {
                return false;
            }
            ++at;
        }
        needsQuotes =
            needsQuotes || byte == '"' || byte == '\r' || byte == '\n' || byte == delimiterByte;
    }
    // Quotes no byte needs, as in "ab", give false so the field is rewritten bare.
    return needsQuotes;
}

std::size_t CsvOutputSize(std::string_view raw, std::string_view delimiter) {
    if (WrittenAsItIs(raw, DelimiterByte(delimiter))) {
        return raw.size();
    }
    const ValueShape shape = ShapeOf(raw, delimiter);
    // For a"b before a comma: 3 bytes, 1 quote, quoted, so 3 + 1 + 2 = 6 bytes, "a""b".
    return shape.quoted ? shape.size + shape.quotes + 2 : shape.size;
}

char* PutCsvOutput(char* to, std::string_view raw, std::string_view delimiter) {
    // Where WrittenAsItIs holds, requoting the value gives back raw's own bytes, so this matches
    // CsvOutputSize's raw.size().
    const bool quoted = ShapeOf(raw, delimiter).quoted;
    if (quoted) {
        *to++ = '"';
    }
    ForEachValueByte(raw, [&](char byte) {
        if (quoted && byte == '"') {
            *to++ = '"';
        }
        *to++ = byte;
    });
    if (quoted) {
        *to++ = '"';
    }
    return to;
}

std::string CsvOutput(std::string_view raw, std::string_view delimiter) {
    std::string output(CsvOutputSize(raw, delimiter), '\0');
    PutCsvOutput(output.data(), raw, delimiter);
    return output;
}

std::size_t LineNumberAt(std::string_view text, std::size_t offset) {
    std::size_t line = 1;
    for (std::size_t at = 0; at < offset && at < text.size(); ++at) {
        // A CR followed by LF adds no line; the LF adds it, so CR LF counts once.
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
