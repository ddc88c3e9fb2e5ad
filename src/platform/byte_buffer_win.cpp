#include <windows.h>

#include <algorithm>

#include "platform/byte_buffer.h"

namespace tabulon {
namespace {

std::size_t PageSize() {
    SYSTEM_INFO system{};
    ::GetSystemInfo(&system);
    return system.dwPageSize;
}

}  // namespace

// A view ends with the file's last page, whose bytes past the end read as zeros; the space after
// it cannot be given pages of its own. So only a file that leaves room for the padding in its
// last page is mapped; the rest are read instead.
ByteBuffer ByteBuffer::MapFile(NativeFileHandle file, std::size_t size) {
    const std::size_t page = PageSize();
    if (size == 0 || page - size % page < kPadding || size % page == 0) {
        return {};
    }
    const HANDLE mapping = ::CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (mapping == nullptr) {
        return {};
    }
    // The view keeps the mapping alive once made.
    void* view = ::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, size);
    ::CloseHandle(mapping);
    if (view == nullptr) {
        return {};
    }
    ByteBuffer buffer;
    buffer.data_ = static_cast<char*>(view);
    buffer.mapped_ = size;
    buffer.guard_ = std::make_unique<BusErrorGuard>(buffer.data_, size);
    if (!buffer.guard_->Active()) {
        return {};
    }
    buffer.size_ = size;
    return buffer;
}

void ByteBuffer::Prefetch(std::size_t offset, std::size_t length) const {
    if (!guard_ || offset >= size_) {
        return;
    }
    // Failures need no answer: a page that cannot be brought in now comes in when it is read.
    WIN32_MEMORY_RANGE_ENTRY range{data_ + offset, std::min(length, size_ - offset)};
    ::PrefetchVirtualMemory(::GetCurrentProcess(), 1, &range, 0);
}

// The guard puts zeros in place of a view that lost its file; they are freed, not unmapped.
void ByteBuffer::Unmap(char* data, std::size_t) noexcept {
    if (::UnmapViewOfFile(data) == 0) {
        ::VirtualFree(data, 0, MEM_RELEASE);
    }
}

}  // namespace tabulon
