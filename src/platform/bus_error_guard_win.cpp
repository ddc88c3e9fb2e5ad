#include <windows.h>

#include "platform/guarded_ranges.h"

namespace tabulon::guarded_ranges {
namespace {

bool HoldsZeros(std::uintptr_t address) {
    MEMORY_BASIC_INFORMATION memory{};
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the guarded ranges keep addresses as integers
    return ::VirtualQuery(reinterpret_cast<void*>(address), &memory, sizeof memory) != 0 &&
           memory.Type == MEM_PRIVATE && memory.State == MEM_COMMIT;
}

// Windows cannot put a page of zeros in place of one page of a view, as POSIX can: the whole
// view gives way to zeros, which is what a damaged range reads as anyway.
bool PutZerosInPlace(std::uintptr_t begin) {
    void* view = reinterpret_cast<void*>(begin);  // NOLINT(performance-no-int-to-ptr)
    MEMORY_BASIC_INFORMATION memory{};
    if (::VirtualQuery(view, &memory, sizeof memory) == 0 || ::UnmapViewOfFile(view) == 0) {
        return false;
    }
    return ::VirtualAlloc(view, memory.RegionSize, MEM_RESERVE | MEM_COMMIT, PAGE_READONLY) == view;
}

// A read of a page whose file is gone raises EXCEPTION_IN_PAGE_ERROR. A thread that reads the
// view while another swaps the zeros in finds no page there at all: it waits for the zeros.
LONG CALLBACK OnFault(EXCEPTION_POINTERS* exception) {
    const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
    const bool lostPage = record.ExceptionCode == EXCEPTION_IN_PAGE_ERROR;
    if ((!lostPage && record.ExceptionCode != EXCEPTION_ACCESS_VIOLATION) ||
        record.NumberParameters < 2) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    const auto address = static_cast<std::uintptr_t>(record.ExceptionInformation[1]);
    GuardedRange* range = Find(address);
    if (range == nullptr || (!lostPage && !range->damaged.load())) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    if (!range->damaged.exchange(true)) {
        return PutZerosInPlace(range->begin.load()) ? EXCEPTION_CONTINUE_EXECUTION
                                                    : EXCEPTION_CONTINUE_SEARCH;
    }
    for (int turn = 0; turn < 100000 && !HoldsZeros(address); ++turn) {
        ::SwitchToThread();
    }
    return HoldsZeros(address) ? EXCEPTION_CONTINUE_EXECUTION : EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

bool InstallFaultHandler() { return ::AddVectoredExceptionHandler(1, OnFault) != nullptr; }

}  // namespace tabulon::guarded_ranges
