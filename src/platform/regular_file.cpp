#include "platform/regular_file.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>

#include "platform/failure.h"

namespace tabulon {
namespace {

// Large enough to stream at full speed, small enough for the pacer to yield between chunks.
constexpr std::size_t kChunk = std::size_t{8} << 20;
// Files from this size on are mapped instead of read.
constexpr off_t kMapFrom = off_t{1} << 20;
// The most that is copied into memory when a file cannot be mapped: the engine's memory budget.
constexpr std::size_t kLargestCopy = std::size_t{256} << 20;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int Get() const { return fd_; }
    // Closes now so that a late write error (reported by close) is not lost.
    int Close() { return ::close(std::exchange(fd_, -1)); }

private:
    int fd_;
};

// Removes the temporary file unless the rename took it over.
class TemporaryPath {
public:
    explicit TemporaryPath(std::string path) : path_(std::move(path)) {}
    TemporaryPath(const TemporaryPath&) = delete;
    TemporaryPath& operator=(const TemporaryPath&) = delete;
    ~TemporaryPath() {
        if (!path_.empty()) {
            ::unlink(path_.c_str());
        }
    }
    const std::string& Get() const { return path_; }
    void Release() { path_.clear(); }

private:
    std::string path_;
};

// Kept out of line and told that `into` holds `size` bytes, so a fortified GCC build checks every
// read against the size its caller states; inlined, most callers' buffer sizes are unknown.
#if __has_cpp_attribute(gnu::access)
#define TABULON_FILLS(pointer, size) [[gnu::noinline, gnu::access(write_only, pointer, size)]]
#else
#define TABULON_FILLS(pointer, size)
#endif

TABULON_FILLS(2, 3)
std::size_t ReadSome(int fd, char* into, std::size_t size, const std::string& path) {
    for (;;) {
        const ssize_t got = ::read(fd, into, std::min(size, kChunk));
        if (got >= 0) {
            return static_cast<std::size_t>(got);
        }
        if (errno != EINTR) {
            ThrowSystemError(errno, path);
        }
    }
}

// Safe to share among threads; only the thread that made it ticks the pacer, so other threads
// never yield to the event loop.
class FileSink : public ByteSink {
public:
    FileSink(int fd, const std::string& path, Pacer& pacer)
        : fd_(fd), path_(path), pacer_(pacer), owner_(std::this_thread::get_id()) {}

    void WriteAt(std::uint64_t offset, std::string_view bytes) override {
        const Writing writing(writers_);
        Write(offset, bytes);
    }

    // Writes to one file take turns inside the kernel; a thread that finds another writing
    // is better off producing more than waiting for its turn.
    bool TryWriteAt(std::uint64_t offset, std::string_view bytes) override {
        if (writers_.load(std::memory_order_relaxed) != 0) {
            return false;
        }
        WriteAt(offset, bytes);
        return true;
    }

private:
    class Writing {
    public:
        explicit Writing(std::atomic<unsigned>& writers) : writers_(writers) { ++writers_; }
        Writing(const Writing&) = delete;
        Writing& operator=(const Writing&) = delete;
        ~Writing() { --writers_; }

    private:
        std::atomic<unsigned>& writers_;
    };

    void Write(std::uint64_t offset, std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t put = ::pwrite(fd_, bytes.data(), std::min(bytes.size(), kChunk),
                                         static_cast<off_t>(offset));
            if (put < 0) {
                if (errno == EINTR) {
                    continue;
                }
                ThrowSystemError(errno, path_);
            }
            bytes.remove_prefix(static_cast<std::size_t>(put));
            offset += static_cast<std::uint64_t>(put);
            if (std::this_thread::get_id() == owner_) {
                pacer_.Tick(static_cast<std::size_t>(put));
            }
        }
    }

    int fd_;
    const std::string& path_;
    Pacer& pacer_;
    std::thread::id owner_;
    std::atomic<unsigned> writers_{0};
};

// Takes the disk room for `size` bytes of the open file `fd` at once, a piece at a time with a
// chance to yield between pieces (16 GiB take some 30 ms). On ext4, writes into room taken ahead
// cost the kernel far less than writes that find room page by page (110 MB: 14 instead of 23
// ms, and 20 instead of 31 ms from two threads). Elsewhere the writes find room as they go:
// tmpfs would zero memory only to overwrite it, and on other file systems (copy-on-write,
// compressing, over the network) room taken ahead may cost more than it saves or change how
// the file is stored.
void Reserve(int fd, std::uint64_t size, const std::string& path, Pacer& pacer) {
    struct statfs system {};
    if (::fstatfs(fd, &system) != 0 || system.f_type != EXT4_SUPER_MAGIC) {
        return;
    }
    constexpr std::uint64_t kPiece = std::uint64_t{1} << 30;
    for (std::uint64_t at = 0; at < size; at += kPiece) {
        if (at != 0) {
            pacer.Poll();
        }
        const std::uint64_t length = std::min(kPiece, size - at);
        while (::fallocate(fd, 0, static_cast<off_t>(at), static_cast<off_t>(length)) != 0) {
            if (errno == EOPNOTSUPP || errno == ENOSYS) {
                return;
            }
            if (errno != EINTR) {
                ThrowSystemError(errno, path);
            }
        }
    }
}

// A link is written through, as opening it for writing would, so the link itself survives.
std::string ResolveLink(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
        return path;
    }
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                         &std::free);
    return resolved ? std::string(resolved.get()) : path;
}

// Returns the open descriptor; `created` receives the temporary file's path.
int CreateTemporaryBeside(const std::string& target, std::string& created) {
    const auto slash = target.find_last_of('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    const auto seed = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    // Hidden, and named after the target so a person who sees it knows what it is.
    const std::string prefix = folder + "." + name + ".tabulon-" + std::to_string(::getpid()) + "-";
    for (unsigned attempt = 0;; ++attempt) {
        std::string candidate = prefix;
        candidate += std::to_string((seed + attempt) % 1000000007ULL);
        // Mode 0666 lets the umask decide, as for any newly created file.
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            created = candidate;
            return fd;
        }
        if (errno != EEXIST || attempt >= 100) {
            ThrowSystemError(errno, target);
        }
    }
}

}  // namespace

ByteBuffer ReadWholeFile(const std::string& path, Pacer& pacer) {
    // Non-blocking open: a FIFO without a writer would otherwise wait forever right here.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.Get() < 0) {
        ThrowSystemError(errno, path);
    }
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0) {
        ThrowSystemError(errno, path);
    }
    if (!S_ISREG(status.st_mode)) {
        throw Failure("Path/File access error");
    }

    // A large file is mapped rather than copied, whatever its size: its pages may be in memory
    // already, fresh pages for a copy cost more than the copy itself, and a mapped file takes
    // no memory of the program's own. One that cannot be mapped is copied if it is not too
    // large to hold, and otherwise fails plainly for want of memory instead of thrashing.
    if (status.st_size >= kMapFrom) {
        ByteBuffer mapped =
            ByteBuffer::MapFile(file.Get(), static_cast<std::size_t>(status.st_size));
        if (mapped.data() != nullptr) {
            return mapped;
        }
    }
    if (static_cast<std::uint64_t>(status.st_size) > kLargestCopy) {
        throw Failure("Out of memory");
    }
    ByteBuffer buffer(static_cast<std::size_t>(status.st_size));
    std::size_t filled = 0;
    for (;;) {
        if (filled == buffer.size()) {
            if (filled >= kLargestCopy) {
                throw Failure("Out of memory");
            }
            // The file may have grown since fstat; look before assuming the end.
            std::array<char, 4096> probe{};
            const std::size_t extra = ReadSome(file.Get(), probe.data(), probe.size(), path);
            if (extra == 0) {
                break;
            }
            ByteBuffer larger(std::max(buffer.size() * 2, buffer.size() + kChunk));
            std::memcpy(larger.data(), buffer.data(), filled);
            std::memcpy(larger.data() + filled, probe.data(), extra);
            buffer = std::move(larger);
            filled += extra;
            continue;
        }
        const std::size_t got =
            ReadSome(file.Get(), buffer.data() + filled, buffer.size() - filled, path);
        if (got == 0) {
            break;
        }
        filled += got;
        pacer.Tick(got);
    }
    buffer.Shrink(filled);
    return buffer;
}

void ReplaceFile(const std::string& path, std::uint64_t size,
                 const std::function<void(ByteSink&)>& produce, Pacer& pacer) {
    const std::string target = ResolveLink(path);
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        throw Failure("Path/File access error");
    }
    // A read-only file is a request not to overwrite it, which the rename alone would ignore.
    if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
        ThrowSystemError(errno, target);
    }

    std::string created;
    FileDescriptor file(CreateTemporaryBeside(target, created));
    TemporaryPath temporary(std::move(created));
    if (exists) {
        ::fchmod(file.Get(), existing.st_mode & 07777);
    }
    Reserve(file.Get(), size, target, pacer);
    FileSink sink(file.Get(), target, pacer);
    produce(sink);
    if (file.Close() != 0) {
        ThrowSystemError(errno, target);
    }
    if (::rename(temporary.Get().c_str(), target.c_str()) != 0) {
        ThrowSystemError(errno, target);
    }
    temporary.Release();
}

}  // namespace tabulon
