#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/failure.h"
#include "platform/file_access.h"
#include "platform/link_following.h"

namespace tabulon {

bool NativeFile::Close() { return handle_ == kNone || ::close(Take()) == 0; }

namespace file_access {
namespace {

// Returns the open descriptor; `created` receives the temporary file's path.
int CreateTemporaryBeside(const std::string& target, std::string& created) {
    for (unsigned attempt = 0;; ++attempt) {
        std::string candidate =
            TemporaryNameBeside(target, static_cast<unsigned long long>(::getpid()), attempt);
        // Mode 0666 lets the umask decide, as for any newly created file.
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            created = std::move(candidate);
            return fd;
        }
        if (errno != EEXIST || attempt >= 100) {
            ThrowSystemError(errno, target);
        }
    }
}

}  // namespace

OpenedForReading OpenForReading(const std::string& path) {
    // Non-blocking open: a FIFO without a writer would otherwise wait forever right here.
    OpenedForReading opened{
        NativeFile(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY))};
    if (!opened.file.IsOpen()) {
        ThrowSystemError(errno, path);
    }
    struct stat status {};
    if (::fstat(opened.file.Get(), &status) != 0) {
        ThrowSystemError(errno, path);
    }
    if (!S_ISREG(status.st_mode)) {
        throw Failure("Path/File access error");
    }
    opened.size = static_cast<std::uint64_t>(status.st_size);
    return opened;
}

std::size_t ReadSome(NativeFileHandle file, char* into, std::size_t size, const std::string& path) {
    for (;;) {
        const ssize_t got = ::read(file, into, std::min(size, kLargestTransfer));
        if (got >= 0) {
            return static_cast<std::size_t>(got);
        }
        if (errno != EINTR) {
            ThrowSystemError(errno, path);
        }
    }
}

std::size_t WriteSomeAt(NativeFileHandle file, std::uint64_t offset, std::string_view bytes,
                        const std::string& path) {
    for (;;) {
        const ssize_t put = ::pwrite(file, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (put >= 0) {
            return static_cast<std::size_t>(put);
        }
        if (errno != EINTR) {
            ThrowSystemError(errno, path);
        }
    }
}

Replacement::Replacement(const std::string& path) : target_(FollowTrustedLinks(path)) {
    // The target is a link only when links lead nowhere from `path`, and then nothing is there.
    struct stat existing {};
    const bool exists = ::stat(target_.c_str(), &existing) == 0;
    replacing_ = exists;
    if (exists && !S_ISREG(existing.st_mode)) {
        throw Failure("Path/File access error");
    }
    // A read-only file is a request not to overwrite it, which the rename alone would ignore.
    if (exists && ::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
        ThrowSystemError(errno, target_);
    }
    file_ = NativeFile(CreateTemporaryBeside(target_, temporary_));
    if (exists) {
        ::fchmod(file_.Get(), existing.st_mode & 07777);
    }
}

Replacement::~Replacement() {
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
    }
}

// On ext4, writes into room taken ahead cost the kernel far less than writes that find room page
// by page (110 MB: 14 instead of 23 ms, and 20 instead of 31 ms from two threads). Elsewhere the
// writes find room as they go: tmpfs would zero memory only to overwrite it, and on other file
// systems (copy-on-write, compressing, over the network) room taken ahead may cost more than it
// saves or change how the file is stored. The room is taken a piece at a time with a chance to
// yield between pieces (16 GiB take some 30 ms). A new file of one page at most takes one block
// either way, and taking it ahead only adds work: 20,000 new results of 1 KB were written in 13%
// less time without it, 2,000 of 4 KB in 20% less; from 8 KB on it pays or breaks even. A disk
// too full for such a result fails its write instead, as promptly. One that replaces a file
// takes its room all the same: ext4 starts writing out a file whose room is still to be found
// when it is renamed over another, which made each rename take twice as long.
void Replacement::Reserve(std::uint64_t size, Pacer& pacer) {
    constexpr std::uint64_t kOnePage = 4096;
    if (size <= kOnePage && !replacing_) {
        return;
    }
    struct statfs system {};
    if (::fstatfs(file_.Get(), &system) != 0 || system.f_type != EXT4_SUPER_MAGIC) {
        return;
    }
    constexpr std::uint64_t kPiece = std::uint64_t{1} << 30;
    for (std::uint64_t at = 0; at < size; at += kPiece) {
        if (at != 0) {
            pacer.Poll();
        }
        const std::uint64_t length = std::min(kPiece, size - at);
        while (::fallocate(file_.Get(), 0, static_cast<off_t>(at), static_cast<off_t>(length)) !=
               0) {
            if (errno == EOPNOTSUPP || errno == ENOSYS) {
                return;
            }
            if (errno != EINTR) {
                ThrowSystemError(errno, target_);
            }
        }
    }
}

void Replacement::Commit() {
    if (!file_.Close()) {
        ThrowSystemError(errno, target_);
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        ThrowSystemError(errno, target_);
    }
    temporary_.clear();
}

}  // namespace file_access
}  // namespace tabulon
