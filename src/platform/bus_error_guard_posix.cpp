#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/guarded_ranges.h"

namespace tabulon::guarded_ranges {
namespace {

std::uintptr_t pageSize = 4096;

void OnBusError(int signal, siginfo_t* info, void*) {
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    if (GuardedRange* range = Find(address)) {
        void* page = static_cast<char*>(info->si_addr) - (address % pageSize);
        if (::mmap(page, pageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) !=
            MAP_FAILED) {
            range->damaged.store(true);
            return;  // the read is retried and now sees zeros
        }
    }
    // Not ours, or beyond repair: the default action, as if no guard existed.
    ::signal(signal, SIG_DFL);
}

}  // namespace

bool InstallFaultHandler() {
    pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    return ::sigaction(SIGBUS, &action, nullptr) == 0;
}

}  // namespace tabulon::guarded_ranges
