/*
 * Lists one folder through a POSIX directory stream. The constructor opens the path as a folder,
 * reads its device and inode with fstat, and turns the descriptor into a DIR stream that Listing
 * owns and closes. Next reads entries in turn, skips "." and "..", and for any entry that may be a
 * folder asks fstatat, relative to the stream's descriptor, for its identity.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>

#include "platform/failure.h"
#include "platform/folder_reader.h"
#include "platform/narrow_code_page.h"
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

class FolderReader::Listing {
public:
    Listing(QByteArray path, DIR* stream) : path_(std::move(path)), stream_(stream) {}
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;
    ~Listing() { ::closedir(stream_); }

    const QByteArray& Path() const { return path_; }
    DIR* Stream() const { return stream_; }

private:
    QByteArray path_;
    DIR* stream_;
};

FolderReader::FolderReader(const QString& folder) {
    QByteArray path = SystemPath(folder);
    // O_DIRECTORY makes a path that is not a folder fail here with the system's error.
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        ThrowSystemError(errno, path.toStdString());
    }
    struct stat status {};
    DIR* stream = nullptr;
    if (::fstat(fd, &status) != 0 || (stream = ::fdopendir(fd)) == nullptr) {
        // errno is kept before close can change it; no stream owns the descriptor yet, so it is
        // closed by hand.
        const int error = errno;
        ::close(fd);
        ThrowSystemError(error, path.toStdString());
    }
    listing_ = std::make_unique<Listing>(std::move(path), stream);
    identity_ = IdOf(status);
}

FolderReader::~FolderReader() = default;

std::optional<FolderEntry> FolderReader::Next() {
    DIR* stream = listing_->Stream();
    for (;;) {
        // readdir returns null both at the end and on failure; only a failure leaves errno set.
        errno = 0;
        const dirent* entry = ::readdir(stream);
        if (entry == nullptr) {
            if (errno != 0) {
                ThrowSystemError(errno, listing_->Path().toStdString());
            }
            return std::nullopt;
        }
        if (IsDotOrDotDot(entry->d_name)) {
            continue;
        }
        FolderEntry result;
        result.name = QFile::decodeName(entry->d_name);
        result.nameDecodes = DecodesCleanly(entry->d_name);
        // Most entries say what they are; a link or an unknown type needs a look at the target.
        if (entry->d_type == DT_DIR || entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat status {};
            // A link or unknown type is followed, so a link to a folder takes that folder's
            // identity; an entry whose status cannot be read stays a non-folder.
            const int follow = entry->d_type == DT_DIR ? AT_SYMLINK_NOFOLLOW : 0;
            if (::fstatat(::dirfd(stream), entry->d_name, &status, follow) == 0 &&
                S_ISDIR(status.st_mode)) {
                result.isFolder = true;
                result.id = IdOf(status);
            }
        }
        return result;
    }
}

}  // namespace tabulon
