// Somewhere to put bytes by position, so a producer can write output in any order of pieces.
#pragma once

#include <cstdint>
#include <string_view>

namespace tabulon {

class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void WriteAt(std::uint64_t offset, std::string_view bytes) = 0;
    // Writes like WriteAt unless that would wait for another thread's write to end; tells
    // whether it wrote, so a producer can go on with other work meanwhile.
    virtual bool TryWriteAt(std::uint64_t offset, std::string_view bytes) {
        WriteAt(offset, bytes);
        return true;
    }
};

}  // namespace tabulon
