// The lines of one text file, kept as the file's bytes: a line ends at LF, a CR right before the
// LF is dropped with it, a final terminator starts no further line, an empty file is one empty
// line. Every other byte, a lone CR included, belongs to its line unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "platform/byte_buffer.h"
#include "platform/pacer.h"

namespace tabulon {

class TextLines {
public:
    // `yield` lets counting the lines of a large file hand control to the event loop.
    explicit TextLines(ByteBuffer bytes, YieldFunction yield = {});
    static TextLines FromText(std::string_view text);

    // The number of lines, counting no further than `limit`: cheap for questions such as
    // "at least two lines?" on a large file.
    std::size_t CountLines(std::size_t limit = SIZE_MAX) const;
    // The whole text; padding follows it (see ByteBuffer).
    std::string_view Bytes() const { return bytes_.View(); }
    // Brings bytes [offset, offset + length) into memory ahead of reading them (see ByteBuffer).
    void Prefetch(std::size_t offset, std::size_t length) const { bytes_.Prefetch(offset, length); }
    // True when the file was shortened by someone else while being read: what was lost reads
    // as zeros, and no result may be made from it.
    bool Damaged() const { return bytes_.Damaged(); }

    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::string_view*;
        using reference = std::string_view;

        Iterator() = default;
        std::string_view operator*() const;
        Iterator& operator++();
        Iterator operator++(int);
        bool operator==(const Iterator& other) const { return start_ == other.start_; }

    private:
        friend class TextLines;
        Iterator(const char* start, const char* stop);

        const char* start_ = nullptr;  // nullptr once past the last line
        const char* lineEnd_ = nullptr;
        const char* stop_ = nullptr;
    };

    Iterator begin() const { return {bytes_.data(), bytes_.data() + bytes_.size()}; }
    Iterator end() const { return {}; }

private:
    ByteBuffer bytes_;
    YieldFunction yield_;
};

}  // namespace tabulon
