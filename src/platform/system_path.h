// Path texts as the system calls take them.
#pragma once

#include <QByteArray>
#include <QString>

namespace tabulon {

// False for a text that no file can be named by: it holds a NUL, which would cut the name short.
bool IsValidPathText(const QString& path);

// The file system's bytes for `path`; throws Failure for a text IsValidPathText rejects.
QByteArray SystemPath(const QString& path);

// Throws Failure("Bad file name or number") for a path longer than the system takes whole.
void RequireWholePathLength(const QString& path);

}  // namespace tabulon
