// The ranges that BusErrorGuard protects, kept where the system's fault handler can find them:
// global, since the handler can reach nothing else, and lock-free atomics, safe to read inside
// a signal handler.
#pragma once

#include <atomic>
#include <cstdint>

namespace tabulon::guarded_ranges {

struct GuardedRange {
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::uintptr_t> end{0};
    std::atomic<bool> damaged{false};
};

// The range holding `address`; nullptr when none does.
GuardedRange* Find(std::uintptr_t address);

// Installs the system's handler for faults on mapped pages that lost their file, once per
// process; false when it cannot. Defined for each operating system.
bool InstallFaultHandler();

}  // namespace tabulon::guarded_ranges
