/*
 * Physical memory on POSIX is the number of pages times the page size, both asked of sysconf.
 */
#include <unistd.h>

#include "platform/physical_memory.h"

namespace tabulon {

std::uint64_t PhysicalMemory() {
    static const std::uint64_t bytes = [] {
        const long pages = ::sysconf(_SC_PHYS_PAGES);
        const long pageSize = ::sysconf(_SC_PAGESIZE);
        // If either answer is unknown or failed, the result is 0.
        return pages > 0 && pageSize > 0
                   ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize)
                   : std::uint64_t{0};
    }();
    return bytes;
}

}  // namespace tabulon
