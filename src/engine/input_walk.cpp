#include "engine/input_walk.h"

#include <algorithm>
#include <cstring>

#include "platform/physical_memory.h"
#include "platform/work_crew.h"

namespace tabulon::detail {
namespace {

// A thread more pays once it has this much input to work on.
constexpr std::size_t kLeastBytesPerThread = std::size_t{4} << 20;

// An input larger than this share of the memory is cut into ranges of kCachedShare of it at
// most, and the bookkeeping of more ranges takes at most kBookkeepingShare of the budget.
constexpr std::uint64_t kUncachedShare = 2;
constexpr std::uint64_t kCachedShare = 16;
constexpr std::size_t kBookkeepingShare = 8;

// The start of the first line that begins at or after `at`, or the end of the text.
std::size_t LineStartFrom(const TextLines& lines, std::size_t at, Pacer& pacer) {
    if (at == 0) {
        return 0;
    }
    const char* data = lines.Bytes().data();
    std::size_t found = lines.Bytes().size();
    InPieces(lines, at - 1, found, pacer, [&](std::size_t from, std::size_t to) {
        const void* lineFeed = std::memchr(data + from, '\n', to - from);
        if (lineFeed == nullptr) {
            return true;
        }
        found = Distance(data, static_cast<const char*>(lineFeed)) + 1;
        return false;
    });
    return found;
}

}  // namespace

std::vector<Range> SplitAtLines(const TextLines& lines, std::size_t count, Pacer& pacer) {
    const std::size_t size = lines.Bytes().size();
    std::vector<Range> ranges(count);
    std::size_t begin = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t end =
            i + 1 == count
                ? size
                : std::max(begin,
                           LineStartFrom(lines, std::max<std::size_t>(size / count * (i + 1), 1),
                                         pacer));
        ranges[i] = {begin, end};
        begin = end;
    }
    return ranges;
}

WorkShare ShareFor(const TextLines& lines, std::size_t columns, const EngineLimits& limits) {
    const std::size_t size = lines.Bytes().size();
    const unsigned threads =
        limits.threads != 0 ? limits.threads : ThreadsFor(size / kLeastBytesPerThread);
    const std::uint64_t memory =
        limits.physicalMemory != 0 ? limits.physicalMemory : PhysicalMemory();
    if (memory == 0 || size <= memory / kUncachedShare) {
        return {threads, threads};
    }
    // The page cache cannot hold all of such an input from one pass over it to the next, but
    // it holds the ranges a pass read last: in small ranges, taken in the other order by the
    // next pass, most of what that pass reads first is still in memory. Each range costs
    // planning 8 bytes per output line and some 512 bytes more, within a share of the budget.
    const std::uint64_t rangeBytes = std::max<std::uint64_t>(memory / kCachedShare, 1);
    const std::uint64_t rounds = ((size + rangeBytes - 1) / rangeBytes + threads - 1) / threads;
    const std::uint64_t affordable =
        limits.memoryBudget / kBookkeepingShare / (sizeof(std::uint64_t) * columns + 512);
    return {threads * static_cast<std::size_t>(
                          std::max<std::uint64_t>(std::min(rounds, affordable / threads), 1)),
            threads};
}

}  // namespace tabulon::detail
