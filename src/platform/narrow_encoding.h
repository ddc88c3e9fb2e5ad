// Typed text in the narrow (8-bit) code page exactly, or not at all: a character the code page
// lacks is named rather than written as "?" or as a look-alike. On Windows the code page is the
// system's ANSI code page; on POSIX the locale's encoding, which Qt 6 takes to be UTF-8, lacks
// only half a surrogate pair.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>

namespace tabulon {

struct NarrowEncoding {
    QByteArray bytes;                    // the whole text, when every character is written
    std::optional<char32_t> unwritable;  // otherwise the first character the code page lacks
};

NarrowEncoding EncodeExactly(QStringView text);

// The code page as a person names it: "1252", "UTF-8".
QString NarrowCodePageName();

}  // namespace tabulon
