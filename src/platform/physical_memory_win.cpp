/*
 * Physical memory on Windows, from GlobalMemoryStatusEx, worked out once.
 */
#include <windows.h>

#include "platform/physical_memory.h"

namespace tabulon {

std::uint64_t PhysicalMemory() {
    static const std::uint64_t bytes = [] {
        MEMORYSTATUSEX status{};
        // The call fails unless dwLength holds the structure's size, and a failure gives 0.
        status.dwLength = sizeof(status);
        return ::GlobalMemoryStatusEx(&status) ? std::uint64_t{status.ullTotalPhys} : 0;
    }();
    return bytes;
}

}  // namespace tabulon
