// Output bytes on their way to the sink: the short copies, separators and staging buffers that
// the hot loops of every transposition append to.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "engine/byte_scan.h"
#include "platform/byte_sink.h"

namespace tabulon::detail {

// Short copies are one fixed 16-byte move, which beats a length-dependent copy by far.
//
// The hot appends are always inlined: with the plans compiled for every separator, a unit's
// growth would otherwise stop the compiler inlining them into the loops that call them.
inline constexpr std::size_t kWideCopy = 16;

// Copies `length` bytes and returns the end of the copy. Short copies read and write kWideCopy
// bytes: callers keep that much slack behind both source and destination.
[[gnu::always_inline]] inline char* Put(char* to, const char* from, std::size_t length) {
    if (length <= kWideCopy) {
        std::memcpy(to, from, kWideCopy);
    } else {
        std::memcpy(to, from, length);
    }
    return to + length;
}

// An empty field, with slack behind it for Put's short path.
inline constexpr std::array<char, kWideCopy> kEmptyField{};

// Bytes to append, as two plain values the hot loops keep in registers.
struct Piece {
    const char* data = nullptr;
    std::size_t size = 0;
};

// What precedes the first field of an output line.
struct NoSeparator {};

// A delimiter of one byte, the usual kind, as a value of known size.
struct OneByte {
    char byte;
};

// A separator short enough for Put's short path, held by value: a hot loop keeps it in a
// register instead of reading it again after every store, which could have changed it.
struct ShortPiece {
    std::array<char, kWideCopy> bytes{};
    std::size_t size = 0;
};

// How many bytes a separator adds, known at compile time where its kind says it.
constexpr std::size_t SizeOf(NoSeparator) { return 0; }
constexpr std::size_t SizeOf(OneByte) { return 1; }
inline std::size_t SizeOf(Piece separator) { return separator.size; }
inline std::size_t SizeOf(const ShortPiece& separator) { return separator.size; }

// What one short field (at most kWideCopy bytes) after the separator takes of a room made ahead
// (see Staging::MakeRoom); 0 for a separator too long to append that way.
constexpr std::size_t RoomPerField(NoSeparator) { return kWideCopy; }
constexpr std::size_t RoomPerField(OneByte) { return kWideCopy + 1; }
inline std::size_t RoomPerField(const ShortPiece& separator) { return kWideCopy + separator.size; }
constexpr std::size_t RoomPerField(Piece) { return 0; }

// Puts the separator at `to`, which has kWideCopy bytes of slack behind it, and returns its end.
inline char* PutSeparator(char* to, NoSeparator) { return to; }
inline char* PutSeparator(char* to, OneByte separator) {
    *to = separator.byte;
    return to + 1;
}
inline char* PutSeparator(char* to, Piece separator) {
    return Put(to, separator.data, separator.size);
}
inline char* PutSeparator(char* to, const ShortPiece& separator) {
    std::memcpy(to, separator.bytes.data(), kWideCopy);
    return to + separator.size;
}

// The output delimiter, with readable slack behind it for Put's short path.
class Delimiter {
public:
    explicit Delimiter(std::string_view text) : storage_(text), size_(text.size()) {
        storage_.append(kWideCopy, '\0');
    }

    std::string_view Text() const { return {storage_.data(), size_}; }

    // Calls use(separator) with the delimiter in the form the hot loops handle fastest.
    template <class Use>
    void Dispatch(Use&& use) const {
        if (size_ == 1) {
            use(OneByte{storage_[0]});
        } else if (size_ <= kWideCopy) {
            ShortPiece piece;
            std::memcpy(piece.bytes.data(), storage_.data(), kWideCopy);
            piece.size = size_;
            use(piece);
        } else {
            use(Piece{storage_.data(), size_});
        }
    }

private:
    std::string storage_;
    std::size_t size_;
};

// Collects output bytes in a buffer slice and hands them to the sink in large pieces. It has a
// second slice, so a full slice that cannot be written at once (another thread is writing) is
// kept for later while collecting goes on in the other. Each slice must have 2 * kWideCopy bytes
// of slack behind its capacity.
class Staging {
public:
    Staging(char* slice, char* spare, std::size_t capacity, std::uint64_t offset)
        : to_(slice), end_(slice + capacity), begin_(slice), offset_(offset), spare_(spare) {}

    // How many bytes went through so far, counting those still collected.
    std::uint64_t Produced() const { return offset_ + Distance(begin_, to_); }

    // Where the next bytes go, for a hot loop that appends to one staging to hold in registers:
    // kept in the staging, it would be read again after every store, as any store could have
    // changed it. Appending through a position moves it; MoveTo gives it back to the staging.
    struct Position {
        char* to;
        char* end;
    };
    Position Here() const { return {to_, end_}; }
    void MoveTo(Position position) { to_ = position.to; }

    // Appends the separator and the field at `position`, this staging's own: the hot path of a
    // gather.
    template <class Separator>
    [[gnu::always_inline]] void AppendField(Position& position, const Separator& separator,
                                            std::string_view field, ByteSink& sink) {
        if (field.size() + SizeOf(separator) > Distance(position.to, position.end)) [[unlikely]] {
            MoveTo(position);
            AppendFieldSlowly(separator, field, sink);
            position = Here();
            return;
        }
        position.to = Put(PutSeparator(position.to, separator), field.data(), field.size());
    }
    // The same without a position: the hot path of a scatter, whose every field goes to
    // another output line's staging.
    template <class Separator>
    [[gnu::always_inline]] void AppendField(const Separator& separator, std::string_view field,
                                            ByteSink& sink) {
        if (field.size() + SizeOf(separator) > Distance(to_, end_)) [[unlikely]] {
            AppendFieldSlowly(separator, field, sink);
            return;
        }
        to_ = Put(PutSeparator(to_, separator), field.data(), field.size());
    }

    // Makes room for `bytes` more at `position`, this staging's own, handing the slice over
    // when it has less; `bytes` is at most the slice's capacity. A hot loop makes room once for
    // many short fields and appends them with AppendInRoom, which then needs no check of its own.
    [[gnu::always_inline]] void MakeRoom(Position& position, std::size_t bytes, ByteSink& sink) {
        if (bytes > Distance(position.to, position.end)) [[unlikely]] {
            MoveTo(position);
            HandOver(sink);
            position = Here();
        }
    }
    // Appends the separator and the field at `position`, where room was made for `room` bytes,
    // RoomPerField(separator) for each field still to come.
    template <class Separator>
    [[gnu::always_inline]] void AppendInRoom(Position& position, const Separator& separator,
                                             std::string_view field, std::size_t room,
                                             ByteSink& sink) {
        if (field.size() > kWideCopy || RoomPerField(separator) == 0) [[unlikely]] {
            AppendField(position, separator, field, sink);
            MakeRoom(position, room, sink);
            return;
        }
        position.to = PutSeparator(position.to, separator);
        std::memcpy(position.to, field.data(), kWideCopy);
        position.to += field.size();
    }

    // Appends CR LF at `position`, where room was made for it.
    static void PutLineEnd(Position& position) {
        position.to[0] = '\r';
        position.to[1] = '\n';
        position.to += 2;
    }

    void AppendLineEnd(ByteSink& sink) {
        if (Distance(to_, end_) < 2) [[unlikely]] {
            HandOver(sink);
        }
        to_[0] = '\r';
        to_[1] = '\n';
        to_ += 2;
    }

    // Appends bytes collected elsewhere, filling each slice before handing it over.
    void Append(std::string_view bytes, ByteSink& sink) {
        while (bytes.size() > Distance(to_, end_)) {
            const std::size_t part = Distance(to_, end_);
            std::memcpy(to_, bytes.data(), part);
            to_ += part;
            bytes.remove_prefix(part);
            HandOver(sink);
        }
        std::memcpy(to_, bytes.data(), bytes.size());
        to_ += bytes.size();
    }

    // Writes everything collected.
    void Flush(ByteSink& sink) {
        WriteKept(sink);
        if (to_ != begin_) {
            sink.WriteAt(offset_, {begin_, Distance(begin_, to_)});
            offset_ += Distance(begin_, to_);
            to_ = begin_;
        }
    }

private:
    static const char* BytesOf(Piece separator) { return separator.data; }
    static const char* BytesOf(const ShortPiece& separator) { return separator.bytes.data(); }

    template <class Separator>
    [[gnu::noinline]] void AppendFieldSlowly(const Separator& separator, std::string_view field,
                                             ByteSink& sink) {
        AppendSlowly(BytesOf(separator), SizeOf(separator), sink);
        AppendSlowly(field.data(), field.size(), sink);
    }
    // Small separators go by value, so their address never leaves the hot loop.
    [[gnu::noinline]] void AppendFieldSlowly(NoSeparator, std::string_view field, ByteSink& sink) {
        AppendSlowly(field.data(), field.size(), sink);
    }
    [[gnu::noinline]] void AppendFieldSlowly(OneByte separator, std::string_view field,
                                             ByteSink& sink) {
        const std::array<char, kWideCopy> padded{separator.byte};  // slack for Put
        AppendSlowly(padded.data(), SizeOf(separator), sink);
        AppendSlowly(field.data(), field.size(), sink);
    }

    void AppendSlowly(const char* bytes, std::size_t length, ByteSink& sink) {
        if (length > Distance(to_, end_)) {
            HandOver(sink);
            if (length > Distance(to_, end_)) {
                sink.WriteAt(offset_, {bytes, length});
                offset_ += length;
                return;
            }
        }
        to_ = Put(to_, bytes, length);
    }

    // Empties the slice: written now if the sink is free, else kept and the other slice taken.
    void HandOver(ByteSink& sink) {
        WriteKept(sink);
        const std::size_t size = Distance(begin_, to_);
        if (size != 0 && !sink.TryWriteAt(offset_, {begin_, size})) {
            keptOffset_ = offset_;
            keptSize_ = size;
            const std::size_t capacity = Distance(begin_, end_);
            std::swap(begin_, spare_);
            end_ = begin_ + capacity;
        }
        offset_ += size;
        to_ = begin_;
    }

    // The kept slice has waited a whole slice's worth of work: now it is written, waiting if
    // need be, so the slice is free again.
    void WriteKept(ByteSink& sink) {
        if (keptSize_ != 0) {
            sink.WriteAt(keptOffset_, {spare_, keptSize_});
            keptSize_ = 0;
        }
    }

    // The members used per field come first, sharing a cache line.
    char* to_;
    char* end_;
    char* begin_;
    std::uint64_t offset_;
    char* spare_;  // the other slice: free, or kept with keptSize_ bytes for keptOffset_
    std::uint64_t keptOffset_ = 0;
    std::size_t keptSize_ = 0;
};

}  // namespace tabulon::detail
