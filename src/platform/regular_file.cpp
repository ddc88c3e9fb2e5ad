#include "platform/regular_file.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/failure.h"
#include "platform/file_access.h"

namespace tabulon {
namespace {

constexpr std::size_t kChunk = file_access::kLargestTransfer;
// Files from this size on are mapped instead of read.
constexpr std::uint64_t kMapFrom = std::uint64_t{1} << 20;
// The most that is copied into memory when a file cannot be mapped: the engine's memory budget.
constexpr std::size_t kLargestCopy = std::size_t{256} << 20;
// Room added at a time for a file that grows while its start is read.
constexpr std::size_t kGrowth = std::size_t{64} << 10;

// Safe to share among threads; only the thread that made it ticks the pacer, so other threads
// never yield to the event loop.
class FileSink : public ByteSink {
public:
    FileSink(NativeFileHandle file, const std::string& path, Pacer& pacer)
        : file_(file), path_(path), pacer_(pacer), owner_(std::this_thread::get_id()) {}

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
            const std::size_t put =
                file_access::WriteSomeAt(file_, offset, bytes.substr(0, kChunk), path_);
            bytes.remove_prefix(put);
            offset += put;
            if (std::this_thread::get_id() == owner_) {
                pacer_.Tick(put);
            }
        }
    }

    NativeFileHandle file_;
    const std::string& path_;
    Pacer& pacer_;
    std::thread::id owner_;
    std::atomic<unsigned> writers_{0};
};

}  // namespace

std::string file_access::TemporaryNameBeside(const std::string& target, unsigned long long process,
                                             unsigned attempt) {
    const auto seed = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    const auto separator = target.find_last_of(file_access::kSeparators);
    const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    return target.substr(0, nameStart) + "." + target.substr(nameStart) + ".tabulon-" +
           std::to_string(process) + "-" + std::to_string((seed + attempt) % 1000000007ULL);
}

ByteBuffer ReadWholeFile(const std::string& path, Pacer& pacer) {
    const file_access::OpenedForReading opened = file_access::OpenForReading(path);
    const NativeFileHandle file = opened.file.Get();

    // A large file is mapped rather than copied, whatever its size: its pages may be in memory
    // already, fresh pages for a copy cost more than the copy itself, and a mapped file takes
    // no memory of the program's own. One that cannot be mapped is copied if it is not too
    // large to hold, and otherwise fails plainly for want of memory instead of thrashing.
    if (opened.size >= kMapFrom) {
        ByteBuffer mapped = ByteBuffer::MapFile(file, static_cast<std::size_t>(opened.size));
        if (mapped.data() != nullptr) {
            return mapped;
        }
    }
    if (opened.size > kLargestCopy) {
        throw Failure("Out of memory");
    }
    ByteBuffer buffer(static_cast<std::size_t>(opened.size));
    std::size_t filled = 0;
    for (;;) {
        if (filled == buffer.size()) {
            if (filled >= kLargestCopy) {
                throw Failure("Out of memory");
            }
            // The file may have grown since it was opened; look before assuming the end.
            std::array<char, 4096> probe{};
            const std::size_t extra = file_access::ReadSome(file, probe.data(), probe.size(), path);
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
            file_access::ReadSome(file, buffer.data() + filled, buffer.size() - filled, path);
        if (got == 0) {
            break;
        }
        filled += got;
        pacer.Tick(got);
    }
    buffer.Shrink(filled);
    return buffer;
}

FileStart ReadFileStart(const std::string& path, std::size_t limit, Pacer& pacer) {
    const file_access::OpenedForReading opened = file_access::OpenForReading(path);
    const NativeFileHandle file = opened.file.Get();
    FileStart start;
    start.bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(limit, opened.size)));
    std::size_t filled = 0;
    while (filled < limit) {
        if (filled == start.bytes.size()) {
            // The file has grown since it was opened.
            start.bytes.resize(std::min(limit, std::max(filled * 2, filled + kGrowth)));
        }
        const std::size_t got = file_access::ReadSome(file, start.bytes.data() + filled,
                                                      start.bytes.size() - filled, path);
        if (got == 0) {
            start.bytes.resize(filled);
            start.whole = true;
            return start;
        }
        filled += got;
        pacer.Tick(got);
    }
    char probe = 0;
    start.whole = file_access::ReadSome(file, &probe, 1, path) == 0;
    return start;
}

void ReplaceFile(const std::string& path, std::uint64_t size,
                 const std::function<void(ByteSink&)>& produce, Pacer& pacer) {
    file_access::Replacement replacement(path);
    replacement.Reserve(size, pacer);
    FileSink sink(replacement.File(), replacement.Target(), pacer);
    produce(sink);
    replacement.Commit();
}

}  // namespace tabulon
