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
#ifdef _WIN32
    // The wide calls take 32,767 UTF-16 units with the NUL through the \\?\ form, which adds
    // six at most (\\?\UNC\ for \\).
    const bool tooLong = path.size() + 6 >= 32767;
#else
    // PATH_MAX counts the terminating NUL.
    const bool tooLong = SystemPath(path).size() >= PATH_MAX;
#endif
    if (tooLong) {
        throw Failure("Bad file name or number");
    }
}

}  // namespace tabulon
