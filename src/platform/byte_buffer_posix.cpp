#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/byte_buffer.h"
#include "platform/physical_memory.h"

namespace tabulon {
namespace {

// Where the file's pages are held in large folios, a mapping aligned this way maps them whole,
// one translation for 2 MiB instead of 512: fewer faults, and far fewer TLB misses for readers
// that hop between distant lines.
constexpr std::size_t kLargePage = std::size_t{2} << 20;

// Reserves `length` bytes of zero pages starting on a kLargePage boundary.
void* ReserveAligned(std::size_t length) {
    void* reserved =
        ::mmap(nullptr, length + kLargePage, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (reserved == MAP_FAILED) {
        return MAP_FAILED;
    }
    char* const start = static_cast<char*>(reserved);
    const auto address = reinterpret_cast<std::uintptr_t>(start);
    const std::size_t head = (kLargePage - address % kLargePage) % kLargePage;
    if (head != 0) {
        ::munmap(start, head);
    }
    ::munmap(start + head + length, kLargePage - head);
    return start + head;
}

}  // namespace

ByteBuffer ByteBuffer::MapFile(NativeFileHandle file, std::size_t size) {
    ByteBuffer buffer;
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t length = (size + kPadding + page - 1) / page * page;
    // Zero pages first, then the file over their start: the padding stays zero even when the
    // file ends exactly on a page boundary.
    void* block = ReserveAligned(length);
    if (block == MAP_FAILED) {
        return buffer;
    }
    buffer.data_ = static_cast<char*>(block);
    buffer.mapped_ = length;
    buffer.guard_ = std::make_unique<BusErrorGuard>(buffer.data_, size);
    // Nothing is read yet: Prefetch brings the pages in piece by piece as they are wanted, so
    // no single call waits for the whole file and a file larger than the memory can be read.
    if (!buffer.guard_->Active() ||
        ::mmap(block, size, PROT_READ, MAP_PRIVATE | MAP_FIXED, file, 0) == MAP_FAILED) {
        return ByteBuffer();
    }
    // Pages read from the disk through this mapping then come in as 2 MiB folios where the file
    // system and the system's settings allow: readers that hop between distant lines miss the
    // TLB far less (a square gigabyte table took 0.5-0.75 of the time). Advice only; pages
    // cached already stay as they are. Not for a file near the memory's size: a reader at
    // thousands of places at once would then need a 2 MiB folio held for each.
    if (size <= PhysicalMemory() / 4) {
        ::madvise(block, size, MADV_HUGEPAGE);
    }
    buffer.size_ = size;
    return buffer;
}

void ByteBuffer::Prefetch(std::size_t offset, std::size_t length) const {
    if (!guard_ || offset >= size_) {
        return;
    }
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t first = offset / page * page;
    const std::size_t end = std::min(offset + length, size_);
    // Failures need no answer: a page that cannot be brought in now faults when it is read,
    // and a page lost to a shortened file is the guard's to handle then.
    if (::madvise(data_ + first, end - first, MADV_POPULATE_READ) != 0 && errno == EINVAL) {
        ::madvise(data_ + first, end - first, MADV_WILLNEED);  // kernels before 5.14
    }
}

void ByteBuffer::Unmap(char* data, std::size_t length) noexcept { ::munmap(data, length); }

}  // namespace tabulon
