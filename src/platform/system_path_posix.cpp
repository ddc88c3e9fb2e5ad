/*
 * Turns path texts into the bytes POSIX calls take, using QFile's name encoding, and decodes bytes
 * that come back in the locale's encoding.
 */
#include <QFile>
#include <climits>

#include "platform/failure.h"
#include "platform/system_path.h"

namespace tabulon {

QByteArray SystemPath(const QString& path) {
    if (!IsValidPathText(path)) {
        throw Failure("Bad file name or number");
    }
    return QFile::encodeName(path);
}

QString TextFromSystemBytes(QByteArrayView bytes) { return QString::fromLocal8Bit(bytes); }

// Measures the encoded bytes: with a PATH_MAX of 4096, a 4095-byte path passes and a 4096-byte one
// fails.
void RequireWholePathLength(const QString& path) {
    // PATH_MAX counts the terminating NUL.
    if (SystemPath(path).size() >= PATH_MAX) {
        throw Failure("Bad file name or number");
    }
}

}  // namespace tabulon
