#include "platform/byte_buffer.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/failure.h"

namespace tabulon {
ByteBuffer::ByteBuffer(std::size_t size) {
    if (size > SIZE_MAX / 2) {
        throw Failure("Out of memory");
    }
    // Fresh anonymous pages arrive zeroed, so the padding needs no clearing here.
    mapped_ = size + kPadding;
    void* block =
        ::mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) {
        mapped_ = 0;
        throw Failure("Out of memory");
    }
    data_ = static_cast<char*>(block);
    size_ = size;
}

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, 0)) {}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
    if (this != &other) {
        Release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        mapped_ = std::exchange(other.mapped_, 0);
    }
    return *this;
}

ByteBuffer::~ByteBuffer() { Release(); }

void ByteBuffer::Shrink(std::size_t size) {
    if (size < size_) {
        std::memset(data_ + size, 0, kPadding);
        size_ = size;
    }
}

void ByteBuffer::Release() noexcept {
    if (data_ != nullptr) {
        ::munmap(data_, mapped_);
    }
    data_ = nullptr;
    size_ = 0;
    mapped_ = 0;
}

}  // namespace tabulon
