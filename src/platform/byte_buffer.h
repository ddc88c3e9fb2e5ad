// A block of bytes followed by zeroed slack, so scanners may load and copiers may store whole
// 64-byte blocks at the end without a bounds check. The block starts on a page boundary.
#pragma once

#include <cstddef>
#include <string_view>

namespace tabulon {

class ByteBuffer {
public:
    static constexpr std::size_t kPadding = 64;

    ByteBuffer() = default;
    // Uninitialised contents, zeroed padding; throws Failure("Out of memory") when it cannot.
    explicit ByteBuffer(std::size_t size);
    ByteBuffer(ByteBuffer&& other) noexcept;
    ByteBuffer& operator=(ByteBuffer&& other) noexcept;
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;
    ~ByteBuffer();

    char* data() { return data_; }
    const char* data() const { return data_; }
    std::size_t size() const { return size_; }
    std::string_view View() const { return {data_, size_}; }

    // Drops the bytes past `size` (at most the current size) and zeroes them as padding.
    void Shrink(std::size_t size);

private:
    void Release() noexcept;

    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t mapped_ = 0;
};

}  // namespace tabulon
