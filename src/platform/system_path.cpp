#include "platform/system_path.h"

#include <QFile>
#include <climits>

#include "platform/failure.h"

namespace tabulon {

bool IsValidPathText(const QString& path) { return !path.contains(QChar(u'\0')); }

QByteArray SystemPath(const QString& path) {
    if (!IsValidPathText(path)) {
        throw Failure("Bad file name or number");
    }
#ifdef _WIN32
    // The wide calls take the path back from UTF-8, so a name in any script survives, which the
    // ANSI code page that QFile::encodeName gives here would not.
    return path.toUtf8();
#else
    return QFile::encodeName(path);
#endif
}

void RequireWholePathLength(const QString& path) {
    // PATH_MAX counts the terminating NUL.
    if (SystemPath(path).size() >= PATH_MAX) {
        throw Failure("Bad file name or number");
    }
}

}  // namespace tabulon
