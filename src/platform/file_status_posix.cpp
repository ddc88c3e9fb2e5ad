#include <sys/stat.h>

#include <cerrno>

#include "platform/failure.h"
#include "platform/file_status.h"
#include "platform/system_path.h"

namespace tabulon {
namespace {

// Without its trailing separators, so lstat sees a link itself rather than what it leads to.
QByteArray WithoutTrailingSeparators(QByteArray path) {
    while (path.size() > 1 && path.endsWith('/')) {
        path.chop(1);
    }
    return path;
}

bool IsDotName(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return path.size() > slash + 1 && path.at(slash + 1) == '.';
}

struct stat StatusOf(const QByteArray& path, const QByteArray& reported, bool followLinks) {
    struct stat status {};
    const int result =
        followLinks ? ::stat(path.constData(), &status) : ::lstat(path.constData(), &status);
    if (result != 0) {
        // The path as given decides between "File not found" and "Path not found".
        ThrowSystemError(errno, reported.toStdString());
    }
    return status;
}

}  // namespace

int FileAttributes(const QString& path) {
    const QByteArray given = SystemPath(path);
    const QByteArray bare = WithoutTrailingSeparators(given);
    struct stat status = StatusOf(bare, given, false);
    int attributes = IsDotName(bare) ? attribute::kHidden : 0;
    if (S_ISLNK(status.st_mode)) {
        attributes |= attribute::kReparsePoint;
        if (::stat(bare.constData(), &status) != 0) {
            return attributes;  // a dangling link is only a link
        }
    }
    if (S_ISDIR(status.st_mode)) {
        attributes |= attribute::kDirectory;
    } else if (S_ISREG(status.st_mode)) {
        attributes |= attribute::kArchive;
    }
    if ((status.st_mode & S_IWUSR) == 0) {
        attributes |= attribute::kReadOnly;
    }
    return attributes;
}

bool IsRootFolder(const QString& path) {
    const QByteArray given = SystemPath(path);
    const struct stat folder = StatusOf(given, given, true);
    // Only the root is its own parent.
    const struct stat parent = StatusOf(given + "/..", given, true);
    return folder.st_dev == parent.st_dev && folder.st_ino == parent.st_ino;
}

bool OpensAsRegularFile(const QString& path) {
    if (!IsValidPathText(path)) {
        return false;
    }
    // Looking at the file asks for no access to it, so neither its permissions nor a FIFO's
    // missing writer stand in the way; one call, since folder walks ask this of every file.
    struct stat status {};
    return ::stat(SystemPath(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace tabulon
