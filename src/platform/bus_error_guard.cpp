/*
 * Keeps a fixed table of 64 ranges that the fault handlers search through Find; each BusErrorGuard
 * claims a free slot when built and frees it when destroyed, touching the table only through
 * atomics.
 */
#include "platform/bus_error_guard.h"

#include <array>

#include "platform/guarded_ranges.h"

namespace tabulon {
namespace guarded_ranges {
namespace {

constexpr int kSlots = 64;
std::array<GuardedRange, kSlots> guardedRanges;

}  // namespace

GuardedRange* Find(std::uintptr_t address) {
    for (GuardedRange& range : guardedRanges) {
        const std::uintptr_t begin = range.begin.load();
        if (begin != 0 && address >= begin && address < range.end.load()) {
            return &range;
        }
    }
    return nullptr;
}

}  // namespace guarded_ranges

BusErrorGuard::BusErrorGuard(const char* begin, std::size_t size) {
    // Installs the handler once, on the first guard; if that fails, every guard stays inactive.
    static const bool installed = guarded_ranges::InstallFaultHandler();
    if (!installed || size == 0) {
        return;
    }
    const auto first = reinterpret_cast<std::uintptr_t>(begin);
    for (int slot = 0; slot < guarded_ranges::kSlots; ++slot) {
        std::uintptr_t free = 0;
        guarded_ranges::GuardedRange& guarded =
            guarded_ranges::guardedRanges[static_cast<std::size_t>(slot)];
        // A free slot's end is 0, so the handler ignores it until the end is set.
        if (guarded.begin.compare_exchange_strong(free, first)) {
            guarded.damaged.store(false);
            guarded.end.store(first + size);
            slot_ = slot;
            damaged_ = &guarded.damaged;
            return;
        }
    }
}

BusErrorGuard::~BusErrorGuard() {
    if (slot_ >= 0) {
        guarded_ranges::GuardedRange& guarded =
            guarded_ranges::guardedRanges[static_cast<std::size_t>(slot_)];
        // End is cleared first, so Find stops matching before the slot looks free.
        guarded.end.store(0);
        guarded.begin.store(0);
    }
}

}  // namespace tabulon
