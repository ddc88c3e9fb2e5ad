#include "engine/input_walk.h"

#include <algorithm>
#include <cstring>

#include "platform/work_crew.h"

namespace tabulon::detail {
namespace {

// A thread more pays once it has this much input to work on.
constexpr std::size_t kLeastBytesPerThread = std::size_t{4} << 20;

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

WorkShare ShareFor(const TextLines& lines, const EngineLimits& limits) {
    if (limits.threads != 0) {
        return {limits.threads, limits.threads};
    }
    const unsigned threads = ThreadsFor(lines.Bytes().size() / kLeastBytesPerThread);
    return {threads, threads};
}

}  // namespace tabulon::detail
