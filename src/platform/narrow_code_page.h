// The narrow (8-bit) code page: typed text is written in it and names are judged in it. On
// POSIX it is the locale's encoding, which Qt 6 takes to be UTF-8.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include "platform/paths.h"

namespace tabulon {

// `text` in the narrow code page.
QByteArray NarrowBytes(QStringView text);

// Bytes in the narrow code page as text; a sequence that does not decode shows as U+FFFD.
QString TextFromNarrowBytes(QByteArrayView bytes);

// True when `text` came from bytes that decoded cleanly, so that its narrow bytes name the same
// file again: false for a U+FFFD (how bytes that did not decode show) and for half a surrogate
// pair, which no encoding writes.
bool IsNarrowText(QStringView text);

// Bytes of a name as a person can read them whatever they hold: what decodes cleanly as UTF-8
// stays as it is, and every other byte and each control byte is written as \xHH. A backslash is
// the Windows separator and stays; on POSIX, where it is a name's own character, one that would
// start "\x" is written as \x5c, so that an escape reads one way. Names travel as UTF-8 on
// Windows too, where the wide calls stand between them and the system.
QString EscapedNarrowBytes(QByteArrayView bytes, PathStyle style = kNativePathStyle);

}  // namespace tabulon
