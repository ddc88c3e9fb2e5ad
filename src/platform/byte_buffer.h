// A block of bytes followed by zeroed slack, so scanners may load and copiers may store whole
// 64-byte blocks at the end without a bounds check. The block starts on a 64-byte boundary, so
// an aligned block that starts within the bytes ends within the slack.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "platform/bus_error_guard.h"
#include "platform/native_file.h"

namespace tabulon {

class ByteBuffer {
public:
    static constexpr std::size_t kPadding = 64;
    static constexpr std::size_t kAlignment = 64;

    ByteBuffer() = default;
    // Uninitialised contents, zeroed padding, on the heap; throws Failure("Out of memory") when
    // it cannot.
    explicit ByteBuffer(std::size_t size);
    // The first `size` bytes of the open file, mapped read-only in place of a copy, with zeroed
    // padding after them; pages come in as they are read or prefetched, so any size fits.
    // Empty when the file cannot be mapped and guarded; read instead.
    static ByteBuffer MapFile(NativeFileHandle file, std::size_t size);
    ByteBuffer(ByteBuffer&& other) noexcept;
    ByteBuffer& operator=(ByteBuffer&& other) noexcept;
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;
    ~ByteBuffer();

    char* data() { return data_; }
    const char* data() const { return data_; }
    std::size_t size() const { return size_; }
    std::string_view View() const { return {data_, size_}; }
    // True when the bytes came from a file that lost part of them while mapped (see
    // BusErrorGuard); what was lost reads as zeros.
    bool Damaged() const { return guard_ && guard_->Damaged(); }

    // Brings bytes [offset, offset + length) of a mapped file into memory now, so reading them
    // waits on no disk; does nothing for bytes held in memory already.
    void Prefetch(std::size_t offset, std::size_t length) const;

    // Drops the bytes past `size` (at most the current size) and zeroes them as padding.
    void Shrink(std::size_t size);

private:
    void Release() noexcept;
    // Gives back the `length` bytes at `data` that MapFile mapped.
    static void Unmap(char* data, std::size_t length) noexcept;

    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t mapped_ = 0;
    std::unique_ptr<BusErrorGuard> guard_;
};

}  // namespace tabulon
