// Makes reading a file through a memory mapping safe when another program shortens the file
// meanwhile: touching a page that no longer exists raises SIGBUS, which would end the program.
// Inside a guarded range such a page is replaced with zeros instead and the range is marked
// damaged, so the reader can fail with a plain error.
#pragma once

#include <atomic>
#include <cstddef>

namespace tabulon {

class BusErrorGuard {
public:
    // Guards [begin, begin + size). Check Active(): only so many ranges can be guarded at once.
    BusErrorGuard(const char* begin, std::size_t size);
    BusErrorGuard(const BusErrorGuard&) = delete;
    BusErrorGuard& operator=(const BusErrorGuard&) = delete;
    ~BusErrorGuard();

    bool Active() const { return damaged_ != nullptr; }
    // True once part of the range was lost and replaced with zeros. Inline, as readers ask
    // it often.
    bool Damaged() const { return damaged_ != nullptr && damaged_->load(); }

private:
    int slot_ = -1;
    const std::atomic<bool>* damaged_ = nullptr;  // the slot's flag, while guarded
};

}  // namespace tabulon
