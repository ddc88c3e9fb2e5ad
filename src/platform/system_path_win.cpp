#include "platform/failure.h"
#include "platform/system_path.h"
#include "platform/wide_path.h"

namespace tabulon {
namespace {

// The wide calls take paths of up to 32,767 UTF-16 units with the \\?\ prefix, counting the
// terminating NUL.
constexpr std::size_t kLongestWidePath = 32767;

}  // namespace

QByteArray SystemPath(const QString& path) {
    if (!IsValidPathText(path)) {
        throw Failure("Bad file name or number");
    }
    return path.toUtf8();
}

QString TextFromSystemBytes(QByteArrayView bytes) { return QString::fromUtf8(bytes); }

void RequireWholePathLength(const QString& path) {
    if (WidePath(SystemPath(path).toStdString()).size() >= kLongestWidePath) {
        throw Failure("Bad file name or number");
    }
}

}  // namespace tabulon
