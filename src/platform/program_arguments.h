// The program's arguments as bytes, and their text. On POSIX they are the bytes the system hands
// over, in the locale's encoding, which Qt 6 takes to be UTF-8; on Windows they come from the
// wide (UTF-16) command line, in UTF-8, so that a name in any script arrives whole.
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QString>

namespace tabulon {

// The arguments after the program's name. On Windows `argv` is passed over for the wide command
// line; a lone surrogate there is written in UTF-8's generalized form, which ArgumentText does
// not decode, so such a name is refused as bytes that name no text, never turned into another.
QByteArrayList ProgramArguments(int argc, char* argv[]);

// An argument's text; a sequence that does not decode shows as U+FFFD.
QString ArgumentText(QByteArrayView argument);

// An argument as Qt reads its own window options: on Windows, in the ANSI code page.
QByteArray QtOptionBytes(const QByteArray& argument);

}  // namespace tabulon
