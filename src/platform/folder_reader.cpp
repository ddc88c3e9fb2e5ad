/*
 * Lists the entries of a POSIX folder one at a time, skipping "." and "..", and marks which
 * entries are folders along with their device and inode. The constructor opens the folder and
 * records its identity. Next reads on until the end and throws Failure on a read error. The
 * destructor closes the stream.
 */
#include "platform/folder_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>

#include "platform/failure.h"
#include "platform/system_path.h"

namespace tabulon {
namespace {

FolderId IdOf(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

bool IsDotOrDotDot(const char* name) {
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

}  // namespace

FolderReader::FolderReader(const QString& folder) : path_(SystemPath(folder)) {
    // O_DIRECTORY makes a path that is not a folder fail here rather than at the first read.
    const int fd = ::open(path_.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        ThrowSystemError(errno, path_.toStdString());
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || (stream_ = ::fdopendir(fd)) == nullptr) {
        // errno is saved before close can change it. The descriptor is closed here because a
        // throwing constructor never reaches the destructor.
        const int error = errno;
        ::close(fd);
        ThrowSystemError(error, path_.toStdString());
    }
    identity_ = IdOf(status);
}

FolderReader::~FolderReader() {
    if (stream_ != nullptr) {
        ::closedir(stream_);
    }
}

std::optional<FolderEntry> FolderReader::Next() {
    for (;;) {
        // readdir returns null both at the end and on error, so only errno, cleared beforehand,
        // tells the two apart.
        errno = 0;
        const dirent* entry = ::readdir(stream_);
        if (entry == nullptr) {
            if (errno != 0) {
                ThrowSystemError(errno, path_.toStdString());
            }
            return std::nullopt;
        }
        if (IsDotOrDotDot(entry->d_name)) {
            continue;
        }
        FolderEntry result;
        result.name = QFile::decodeName(entry->d_name);
        // Most entries say what they are; a link or an unknown type needs a look at the target.
        if (entry->d_type == DT_DIR || entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat status {};
            // A DT_DIR entry is looked at as it is, while a link or an unknown entry is followed.
            // A link to a folder therefore counts as a folder carrying its target's identity. A
            // failed look leaves the entry a non-folder.
            const int follow = entry->d_type == DT_DIR ? AT_SYMLINK_NOFOLLOW : 0;
            if (::fstatat(::dirfd(stream_), entry->d_name, &status, follow) == 0 &&
                S_ISDIR(status.st_mode)) {
                result.isFolder = true;
                result.id = IdOf(status);
            }
        }
        return result;
    }
}

}  // namespace tabulon
