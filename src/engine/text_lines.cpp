#include "engine/text_lines.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/byte_scan.h"

namespace tabulon {
namespace {

const char* FindLineFeed(const char* from, const char* stop) {
    const void* found = std::memchr(from, '\n', static_cast<std::size_t>(stop - from));
    return found != nullptr ? static_cast<const char*>(found) : stop;
}

}  // namespace

TextLines::TextLines(ByteBuffer bytes, YieldFunction yield)
    : bytes_(std::move(bytes)), yield_(std::move(yield)) {}

std::size_t TextLines::CountLines(std::size_t limit) const {
    // Counted a chunk at a time so that a small limit stops early.
    constexpr std::size_t kChunk = std::size_t{64} << 10;
    const std::size_t size = bytes_.size();
    std::size_t lineFeeds = 0;
    // A first line of gigabytes is counted piece by piece, yielding between the pieces.
    Pacer pacer(yield_);
    std::size_t at = 0;
    for (; at < size && lineFeeds + 1 < limit; at += kChunk) {
        bytes_.Prefetch(at, kChunk);
        lineFeeds += FastScan::Count(bytes_.data() + at, std::min(kChunk, size - at), '\n');
        pacer.Tick(kChunk);
    }
    // Bytes after the line feed that ends line limit - 1 start line `limit`, so whether there is
    // a second line takes reading only the first.
    if (at < size) {
        return limit;
    }
    // A last line without a terminator counts too; so does the one empty line of an empty file.
    const bool terminated = size > 0 && bytes_.data()[size - 1] == '\n';
    return std::min(terminated ? lineFeeds : lineFeeds + 1, limit);
}

TextLines TextLines::FromText(std::string_view text) {
    ByteBuffer bytes(text.size());
    std::memcpy(bytes.data(), text.data(), text.size());
    return TextLines(std::move(bytes));
}

TextLines::Iterator::Iterator(const char* start, const char* stop)
    : start_(start), lineEnd_(FindLineFeed(start, stop)), stop_(stop) {}

std::string_view TextLines::Iterator::operator*() const {
    const char* end = lineEnd_;
    if (end != stop_ && end != start_ && end[-1] == '\r') {
        --end;
    }
    return {start_, static_cast<std::size_t>(end - start_)};
}

TextLines::Iterator& TextLines::Iterator::operator++() {
    if (lineEnd_ == stop_ || lineEnd_ + 1 == stop_) {
        start_ = nullptr;
        lineEnd_ = nullptr;
        stop_ = nullptr;
    } else {
        start_ = lineEnd_ + 1;
        lineEnd_ = FindLineFeed(start_, stop_);
    }
    return *this;
}

TextLines::Iterator TextLines::Iterator::operator++(int) {
    Iterator before = *this;
    ++*this;
    return before;
}

}  // namespace tabulon
