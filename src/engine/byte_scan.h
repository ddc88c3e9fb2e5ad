// Bit masks of where given bytes stand in a 64-byte block: bit i is set when block[i] matches.
// Blocks may run into a ByteBuffer's padding; callers mask off bits past their data.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tabulon {

inline constexpr std::size_t kBlock = 64;
// The bytes a short scan looks at.
inline constexpr std::size_t kShort = 16;

// The bytes from `from` up to `to`.
inline std::size_t Distance(const char* from, const char* to) {
    return static_cast<std::size_t>(to - from);
}

// The lowest set bit's position; `bits` is never zero here, which spares the zero check.
inline unsigned LowestBit(std::uint64_t bits) {
    return static_cast<unsigned>(__builtin_ctzll(bits));
}

// The start of the 64-byte block that holds `pointer`.
inline const char* AlignDown(const char* pointer) {
    const auto address = reinterpret_cast<std::uintptr_t>(pointer);
    return pointer - (address % kBlock);
}

// Bits below `count` (count < 64).
inline std::uint64_t LowBits(std::size_t count) { return (std::uint64_t{1} << count) - 1; }

// How many bits are set. Inline arithmetic: the baseline x86-64 target has no popcount
// instruction, and std::popcount there calls a library function.
inline unsigned CountBits(std::uint64_t bits) {
    bits -= (bits >> 1) & 0x5555555555555555ULL;
    bits = (bits & 0x3333333333333333ULL) + ((bits >> 2) & 0x3333333333333333ULL);
    bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<unsigned>((bits * 0x0101010101010101ULL) >> 56);
}

// Bit i set when an odd number of bits up to i are: where quotes are `bits`, the bytes from an
// opening quote up to its closing one.
inline std::uint64_t PrefixXor(std::uint64_t bits) {
    bits ^= bits << 1;
    bits ^= bits << 2;
    bits ^= bits << 4;
    bits ^= bits << 8;
    bits ^= bits << 16;
    bits ^= bits << 32;
    return bits;
}

// The closing quotes of the fields in quotes that hold no byte of `quoting` (bytes that need
// the quotes) between them: adding an opening quote to the run of bytes in quotes that need none
// carries through to the closing quote only where that run reaches it. `inside` is the bytes
// from each opening quote up to its closing one, as PrefixXor gives them.
inline std::uint64_t UnneededQuotes(std::uint64_t inside, std::uint64_t quoting,
                                    std::uint64_t opening, std::uint64_t closing) {
    return ((inside & ~quoting) + opening) & closing;
}

// The mask of a block that holds only `left` bytes of data: bits for the padding are dropped.
inline std::uint64_t WithinData(std::uint64_t mask, std::size_t left) {
    return left < kBlock ? mask & LowBits(left) : mask;
}

struct PortableScan {
    // How often `byte` occurs in data[0, size).
    static std::size_t Count(const char* data, std::size_t size, char byte) {
        return static_cast<std::size_t>(std::count(data, data + size, byte));
    }
    // The same, and whether `noted` occurs there too, in one reading.
    static std::size_t CountNoting(const char* data, std::size_t size, char byte, char noted,
                                   bool& seen) {
        seen = seen || std::find(data, data + size, noted) != data + size;
        return Count(data, size, byte);
    }
    static std::uint64_t Matches(const char* block, char byte) {
        std::uint64_t mask = 0;
        for (std::size_t i = 0; i < kBlock; ++i) {
            mask |= std::uint64_t{block[i] == byte} << i;
        }
        return mask;
    }
    // The same for the 16 bytes at `data`, which need no alignment.
    static std::uint64_t MatchesShort(const char* data, char byte) {
        std::uint64_t mask = 0;
        for (std::size_t i = 0; i < kShort; ++i) {
            mask |= std::uint64_t{data[i] == byte} << i;
        }
        return mask;
    }
    static std::uint64_t MatchesEither(const char* block, char first, char second) {
        std::uint64_t mask = 0;
        for (std::size_t i = 0; i < kBlock; ++i) {
            mask |= std::uint64_t{block[i] == first || block[i] == second} << i;
        }
        return mask;
    }
    // The masks of four bytes at once, reading the block once.
    static void MatchesEach(const char* block, const char (&bytes)[4], std::uint64_t (&masks)[4]) {
        for (std::size_t b = 0; b < 4; ++b) {
            masks[b] = Matches(block, bytes[b]);
        }
    }
};

#if defined(__SSE2__)
struct Sse2Scan {
    static std::size_t Count(const char* data, std::size_t size, char byte) {
        bool unused = false;
        return CountAndNote<false>(data, size, byte, byte, unused);
    }
    static std::size_t CountNoting(const char* data, std::size_t size, char byte, char noted,
                                   bool& seen) {
        return CountAndNote<true>(data, size, byte, noted, seen);
    }
    static std::uint64_t Matches(const char* block, char byte) {
        const __m128i needle = _mm_set1_epi8(byte);
        return Combine(
            _mm_cmpeq_epi8(Load(block, 0), needle), _mm_cmpeq_epi8(Load(block, 1), needle),
            _mm_cmpeq_epi8(Load(block, 2), needle), _mm_cmpeq_epi8(Load(block, 3), needle));
    }
    static std::uint64_t MatchesShort(const char* data, char byte) {
        return Bits(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data)),
                                   _mm_set1_epi8(byte)));
    }
    static std::uint64_t MatchesEither(const char* block, char first, char second) {
        const __m128i a = _mm_set1_epi8(first);
        const __m128i b = _mm_set1_epi8(second);
        __m128i lanes[4];
        for (int i = 0; i < 4; ++i) {
            const __m128i bytes = Load(block, i);
            lanes[i] = _mm_or_si128(_mm_cmpeq_epi8(bytes, a), _mm_cmpeq_epi8(bytes, b));
        }
        return Combine(lanes[0], lanes[1], lanes[2], lanes[3]);
    }
    static void MatchesEach(const char* block, const char (&bytes)[4], std::uint64_t (&masks)[4]) {
        __m128i lanes[4];
        for (int i = 0; i < 4; ++i) {
            lanes[i] = Load(block, i);
        }
        for (std::size_t b = 0; b < 4; ++b) {
            const __m128i needle = _mm_set1_epi8(bytes[b]);
            masks[b] = Combine(_mm_cmpeq_epi8(lanes[0], needle), _mm_cmpeq_epi8(lanes[1], needle),
                               _mm_cmpeq_epi8(lanes[2], needle), _mm_cmpeq_epi8(lanes[3], needle));
        }
    }

private:
    template <bool kNote>
    static std::size_t CountAndNote(const char* data, std::size_t size, char byte, char noted,
                                    bool& seen) {
        const __m128i needle = _mm_set1_epi8(byte);
        const __m128i notedNeedle = _mm_set1_epi8(noted);
        const __m128i zero = _mm_setzero_si128();
        __m128i found = zero;
        std::size_t count = 0;
        std::size_t at = 0;
        while (size - at >= 16) {
            // Byte counters overflow after 255 rounds; fold them into the total before that.
            constexpr std::size_t kMostPerRound = std::size_t{255} * 16;
            const std::size_t stop = at + std::min((size - at) & ~std::size_t{15}, kMostPerRound);
            __m128i counters = zero;
            for (; at < stop; at += 16) {
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
                counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(bytes, needle));
                if constexpr (kNote) {
                    found = _mm_or_si128(found, _mm_cmpeq_epi8(bytes, notedNeedle));
                }
            }
            const __m128i sums = _mm_sad_epu8(counters, zero);
            count += static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
                     static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
        }
        if constexpr (kNote) {
            seen = seen || _mm_movemask_epi8(found) != 0;
            return count + PortableScan::CountNoting(data + at, size - at, byte, noted, seen);
        }
        return count + PortableScan::Count(data + at, size - at, byte);
    }

    static __m128i Load(const char* block, int lane) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(block) + lane);
    }
    static std::uint64_t Bits(__m128i lane) {
        return static_cast<std::uint32_t>(_mm_movemask_epi8(lane));
    }
    static std::uint64_t Combine(__m128i l0, __m128i l1, __m128i l2, __m128i l3) {
        return Bits(l0) | (Bits(l1) << 16) | (Bits(l2) << 32) | (Bits(l3) << 48);
    }
};
using FastScan = Sse2Scan;
#else
using FastScan = PortableScan;
#endif

// A scanner for input whose fields end at `kSeparatorByte`: a constant, so the hot loops compare
// with it as cheaply as with a comma.
template <class Scan, char kSeparatorByte>
struct CutAt : Scan {
    static constexpr char kSeparator = kSeparatorByte;
    static constexpr bool kQuoted = false;
};

// The same for standard CSV, whose separators within quotes are part of a field.
template <class Scan, char kSeparatorByte>
struct QuotedCutAt : CutAt<Scan, kSeparatorByte> {
    static constexpr bool kQuoted = true;
};

// Calls INSTANTIATE(scan type) for every scanner cut at every input separator: the plans are
// compiled for each.
#define TABULON_EVERY_SEPARATOR(INSTANTIATE, Cut, Scan) \
    INSTANTIATE(Cut<Scan, ','>)                         \
    INSTANTIATE(Cut<Scan, ';'>) INSTANTIATE(Cut<Scan, '\t'>) INSTANTIATE(Cut<Scan, '|'>)
#if defined(__SSE2__)
#define TABULON_EVERY_SCAN(INSTANTIATE, Cut)                \
    TABULON_EVERY_SEPARATOR(INSTANTIATE, Cut, PortableScan) \
    TABULON_EVERY_SEPARATOR(INSTANTIATE, Cut, Sse2Scan)
#else
#define TABULON_EVERY_SCAN(INSTANTIATE, Cut) TABULON_EVERY_SEPARATOR(INSTANTIATE, Cut, PortableScan)
#endif
#define TABULON_EVERY_CUT_SCAN(INSTANTIATE) TABULON_EVERY_SCAN(INSTANTIATE, CutAt)
#define TABULON_EVERY_QUOTED_SCAN(INSTANTIATE) TABULON_EVERY_SCAN(INSTANTIATE, QuotedCutAt)

}  // namespace tabulon
