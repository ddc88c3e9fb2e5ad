/*
 * Owns either a heap block or a mapping made by MapFile, tells them apart by mapped_, and frees
 * whichever it holds in Release, which the destructor and move assignment share; moves leave the
 * source empty.
 */
#include "platform/byte_buffer.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "platform/failure.h"

namespace tabulon {

ByteBuffer::ByteBuffer(std::size_t size) {
    // Keeps size plus padding from overflowing.
    if (size > SIZE_MAX / 2) {
        throw Failure("Out of memory");
    }
    // Exactly the bytes and their padding, so a memory checker catches any read past them.
    data_ = static_cast<char*>(
        ::operator new (size + kPadding, std::align_val_t{kAlignment}, std::nothrow));
    if (data_ == nullptr) {
        throw Failure("Out of memory");
    }
    std::memset(data_ + size, 0, kPadding);
    size_ = size;
}

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, 0)),
      guard_(std::move(other.guard_)) {}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
    // A self-move would otherwise release the bytes it is about to take.
    if (this != &other) {
        Release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        mapped_ = std::exchange(other.mapped_, 0);
        guard_ = std::move(other.guard_);
    }
    return *this;
}

ByteBuffer::~ByteBuffer() { Release(); }

void ByteBuffer::Shrink(std::size_t size) {
    if (size < size_) {
        // Zeroes just kPadding bytes past the new end: shrinking 1000 to 10 zeroes bytes 10 to 73.
        std::memset(data_ + size, 0, kPadding);
        size_ = size;
    }
}

void ByteBuffer::Release() noexcept {
    // The guard gives up its range before the memory it covers is unmapped.
    guard_.reset();
    if (mapped_ != 0) {
        Unmap(data_, mapped_);
    } else if (data_ != nullptr) {
        ::operator delete (data_, std::align_val_t{kAlignment});
    }
    data_ = nullptr;
    size_ = 0;
    mapped_ = 0;
}

}  // namespace tabulon
