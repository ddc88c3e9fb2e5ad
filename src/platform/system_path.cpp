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
    return QFile::encodeName(path);
}

void RequireWholePathLength(const QString& path) {
    // PATH_MAX counts the terminating NUL.
    if (SystemPath(path).size() >= PATH_MAX) {
        throw Failure("Bad file name or number");
    }
}

}  // namespace tabulon
