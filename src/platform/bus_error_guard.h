// Makes reading a file through a memory mapping safe when another program shortens the file
// meanwhile: touching a page that no longer exists raises SIGBUS, which would end the program.
// Inside a guarded range such a page is replaced with zeros instead and the range is marked
// damaged, so the reader can fail with a plain error.
#pragma once

#include <cstddef>

namespace tabulon {

class BusErrorGuard {
public:
    // Guards [begin, begin + size). Check Active(): only so many ranges can be guarded at once.
    BusErrorGuard(const char* begin, std::size_t size);
    BusErrorGuard(const BusErrorGuard&) = delete;
    BusErrorGuard& operator=(const BusErrorGuard&) = delete;
    ~BusErrorGuard();

    bool Active() const { return slot_ >= 0; }
    // True once part of the range was lost and replaced with zeros.
    bool Damaged() const;

private:
    int slot_;
};

}  // namespace tabulon
