// A table large enough to be mapped rather than copied.
#pragma once

#include <string>

namespace tabulon::test {

// `lines` rows of `fields` numbered fields, the lines ended by turns with CR LF and LF.
inline std::string LargeTable(int lines, int fields) {
    std::string text;
    for (int line = 0; line < lines; ++line) {
        for (int field = 0; field < fields; ++field) {
            if (field != 0) {
                text += ',';
            }
            text += std::to_string(line * fields + field);
        }
        text += line % 3 == 0 ? "\r\n" : "\n";
    }
    return text;
}

}  // namespace tabulon::test
