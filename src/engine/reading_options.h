// How input text is cut into records and fields: the separator, and whether quoting is read.
#pragma once

namespace tabulon {

// The byte that separates input fields.
enum class InputSeparator { Comma, Semicolon, Tab, Pipe };

constexpr char SeparatorByte(InputSeparator separator) {
    switch (separator) {
        case InputSeparator::Semicolon:
            return ';';
        case InputSeparator::Tab:
            return '\t';
        case InputSeparator::Pipe:
            return '|';
        case InputSeparator::Comma:
            break;
    }
    return ',';
}

struct ReadingOptions {
    InputSeparator separator = InputSeparator::Comma;
    // Off: every separator cuts and every LF ends a line (the plain rules). On: fields may be
    // enclosed in double quotes, records end at CR LF, LF or CR, and every record gives a field
    // to every output line.
    bool standardCsv = false;

    friend bool operator==(const ReadingOptions&, const ReadingOptions&) = default;
};

}  // namespace tabulon
