// The calls on files that differ between operating systems, beneath ReadWholeFile and
// ReplaceFile. Paths are UTF-8 on Windows and the system's encoding on POSIX, as SystemPath
// gives them. Every failure throws Failure with the words a person reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/native_file.h"
#include "platform/pacer.h"

namespace tabulon::file_access {

struct OpenedForReading {
    NativeFile file;
    std::uint64_t size = 0;
};

// Opens a regular file for reading; a folder, FIFO, socket or device fails at once with
// "Path/File access error" instead of blocking or reading without end.
OpenedForReading OpenForReading(const std::string& path);

// Kept out of line and told that `into` holds `size` bytes, so a fortified GCC build checks every
// read against the size its caller states; inlined, most callers' buffer sizes are unknown.
#if __has_cpp_attribute(gnu::access)
#define TABULON_FILLS(pointer, size) [[gnu::noinline, gnu::access(write_only, pointer, size)]]
#else
#define TABULON_FILLS(pointer, size)
#endif

// One read or write moves at most this much: large enough to stream at full speed, small enough
// for the pacer to yield between calls, and within every system's count of bytes for one call.
inline constexpr std::size_t kLargestTransfer = std::size_t{8} << 20;

// Reads up to `size` bytes, at most kLargestTransfer, from the file's position on; 0 at its end.
TABULON_FILLS(2, 3)
std::size_t ReadSome(NativeFileHandle file, char* into, std::size_t size, const std::string& path);

// Writes a first part of `bytes` at `offset` and returns its length. Safe from several threads.
std::size_t WriteSomeAt(NativeFileHandle file, std::uint64_t offset, std::string_view bytes,
                        const std::string& path);

#ifdef _WIN32
inline constexpr std::string_view kSeparators = "/\\";
#else
inline constexpr std::string_view kSeparators = "/";
#endif

// The `attempt`th name for the new file that replaces `target`, in the same folder: named
// after the target so a person who sees it knows what it is, hidden where a leading dot hides.
std::string TemporaryNameBeside(const std::string& target, unsigned long long process,
                                unsigned attempt);

// A new file beside the one it is to replace, removed again unless it took that one's place.
class Replacement {
public:
    // Checks that `path` is a regular file that may be written, or absent, and creates the new
    // file beside it. A link is written through where FollowTrustedLinks follows it, so the link
    // itself survives; links that lead nowhere are replaced.
    explicit Replacement(const std::string& path);
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;
    ~Replacement();

    // The file replaced, links followed: what failures name.
    const std::string& Target() const { return target_; }
    NativeFileHandle File() const { return file_.Get(); }

    // Takes the disk room for `size` bytes ahead where that pays, with a chance to yield.
    void Reserve(std::uint64_t size, Pacer& pacer);

    // Closes the new file and puts it in the target's place.
    void Commit();

private:
    std::string target_;
    std::string temporary_;
    NativeFile file_;
    bool replacing_ = false;  // a file stands at the target
};

}  // namespace tabulon::file_access
