// Somewhere to put bytes by position, so a producer can write output in any order of pieces.
#pragma once

#include <cstdint>
#include <string_view>

namespace tabulon {

class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void WriteAt(std::uint64_t offset, std::string_view bytes) = 0;
};

}  // namespace tabulon
