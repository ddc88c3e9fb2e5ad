// The narrow (8-bit) code page: typed text is written in it and names are judged in it. On
// POSIX it is the locale's encoding, which Qt 6 takes to be UTF-8.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace tabulon {

// `text` in the narrow code page.
QByteArray NarrowBytes(QStringView text);

// Bytes in the narrow code page as text; a sequence that does not decode shows as U+FFFD.
QString TextFromNarrowBytes(QByteArrayView bytes);

// True when the narrow code page writes `text`, so that its bytes name the same file again: false
// for half a surrogate pair, which no encoding writes. A U+FFFD is a character like any other
// here; whether it stands for bytes that did not decode only their source can tell.
bool IsNarrowText(QStringView text);

// True when `bytes`, a name or text as the system hands it over (in UTF-8 on Windows), decode
// cleanly, so that their text names the same file again.
bool DecodesCleanly(QByteArrayView bytes);

// Bytes of a name as a person can read them whatever they hold: what decodes cleanly as UTF-8
// stays as it is, and every other byte, a control byte and a backslash are written as \xHH. Names
// travel as UTF-8 on Windows too, where the wide calls stand between them and the system.
QString EscapedNarrowBytes(QByteArrayView bytes);

}  // namespace tabulon
