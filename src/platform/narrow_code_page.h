// The narrow (8-bit) code page that names are judged in: Latin-1 stands in for it on POSIX.
#pragma once

#include <QChar>
#include <QStringView>

namespace tabulon {

// The code a character takes in the narrow code page: U+0000-U+00FF map to 0-255, anything
// else to 63 ("?"), as the conversion does for characters it cannot represent.
inline int NarrowCode(QChar character) {
    constexpr int kUnmappable = 63;
    return character.unicode() <= 0xFF ? character.unicode() : kUnmappable;
}

// True when every character of `text` exists in the narrow code page.
bool IsNarrowText(QStringView text);

}  // namespace tabulon
