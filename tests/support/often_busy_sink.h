// A sink that another writer keeps busy every other time a write that may wait is tried, so
// producers keep full slices back while they fill others.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/byte_sink.h"

namespace tabulon::test {

class OftenBusySink : public ByteSink {
public:
    explicit OftenBusySink(std::size_t size) : bytes(size, '\0') {}
    void WriteAt(std::uint64_t offset, std::string_view piece) override {
        std::memcpy(bytes.data() + offset, piece.data(), piece.size());
        written += piece.size();
    }
    bool TryWriteAt(std::uint64_t offset, std::string_view piece) override {
        if (tries++ % 2 == 0) {
            ++refused;
            return false;
        }
        WriteAt(offset, piece);
        return true;
    }

    std::string bytes;
    std::atomic<std::size_t> written{0};
    std::atomic<std::size_t> tries{0};
    std::atomic<std::size_t> refused{0};
};

}  // namespace tabulon::test
