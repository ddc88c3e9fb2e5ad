// The machine's memory, which bounds what the page cache can hold of a file between two reads.
#pragma once

#include <cstdint>

namespace tabulon {

// Bytes of physical memory; 0 when the system does not say. Asked of the system once, as every
// conversion of a batch wants it.
std::uint64_t PhysicalMemory();

}  // namespace tabulon
