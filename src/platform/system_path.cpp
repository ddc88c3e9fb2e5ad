#include "platform/system_path.h"

#include <QFile>

#include "platform/failure.h"

namespace tabulon {

bool IsValidPathText(const QString& path) { return !path.contains(QChar(u'\0')); }

QByteArray SystemPath(const QString& path) {
    if (!IsValidPathText(path)) {
        throw Failure("Bad file name or number");
    }
    return QFile::encodeName(path);
}

}  // namespace tabulon
