#include "platform/bus_error_guard.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace tabulon {
namespace {

// The signal handler can only reach what is global; these slots are the one place the program
// keeps such state. Lock-free atomics are safe to read inside a signal handler.
struct GuardedSlot {
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::uintptr_t> end{0};
    std::atomic<bool> damaged{false};
};

constexpr int kSlots = 64;
std::array<GuardedSlot, kSlots> guardedSlots;
std::uintptr_t pageSize = 4096;

void OnBusError(int signal, siginfo_t* info, void*) {
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (GuardedSlot& slot : guardedSlots) {
        const std::uintptr_t begin = slot.begin.load();
        if (begin == 0 || address < begin || address >= slot.end.load()) {
            continue;
        }
        void* page = static_cast<char*>(info->si_addr) - (address % pageSize);
        if (::mmap(page, pageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) !=
            MAP_FAILED) {
            slot.damaged.store(true);
            return;  // the read is retried and now sees zeros
        }
        break;
    }
    // Not ours, or beyond repair: the default action, as if no guard existed.
    ::signal(signal, SIG_DFL);
}

bool InstallHandler() {
    pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    return ::sigaction(SIGBUS, &action, nullptr) == 0;
}

}  // namespace

BusErrorGuard::BusErrorGuard(const char* begin, std::size_t size) {
    static const bool installed = InstallHandler();
    if (!installed || size == 0) {
        return;
    }
    const auto first = reinterpret_cast<std::uintptr_t>(begin);
    for (int slot = 0; slot < kSlots; ++slot) {
        std::uintptr_t free = 0;
        GuardedSlot& guarded = guardedSlots[static_cast<std::size_t>(slot)];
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
        GuardedSlot& guarded = guardedSlots[static_cast<std::size_t>(slot_)];
        guarded.end.store(0);
        guarded.begin.store(0);
    }
}

}  // namespace tabulon
