// Path texts as the system calls take them.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace tabulon {

// False for a text that no file can be named by: it holds a NUL, which would cut the name short.
bool IsValidPathText(const QString& path);

// The file system's bytes for `path`: the locale's encoding on POSIX; UTF-8 on Windows, which the
// wide calls take back, so that a name in any script survives where the ANSI code page would
// not. Throws Failure for a text IsValidPathText rejects.
QByteArray SystemPath(const QString& path);

// The text of bytes in the encoding SystemPath gives, as paths and failure descriptions come
// back from the system calls.
QString TextFromSystemBytes(QByteArrayView bytes);

// Throws Failure("Bad file name or number") for a path longer than the system takes whole.
void RequireWholePathLength(const QString& path);

}  // namespace tabulon
