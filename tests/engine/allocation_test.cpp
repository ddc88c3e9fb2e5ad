// The memory budget against what the engine really allocates: this binary replaces the global
// operator new and delete, and counts the bytes a conversion holds at once while it plans and
// while it writes, for every strategy and thread count, single pass and many.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "engine/byte_scan.h"
#include "engine/text_lines.h"
#include "engine/transpose.h"
#include "engine/transpose_detail.h"
#include "platform/failure.h"
#include "support/naive_csv.h"
#include "support/naive_transpose.h"
#include "support/often_busy_sink.h"

namespace {

// Bytes held by blocks allocated while counting was on, and the most held at once.
std::atomic<bool> counting{false};
std::atomic<std::size_t> held{0};
std::atomic<std::size_t> peak{0};

// Every block carries its size and alignment just before it; the alignment's lowest bit says
// whether the block was counted.
constexpr std::size_t kCounted = 1;

// The Windows C runtime has no aligned_alloc; its own aligned blocks go back by _aligned_free.
#ifdef _WIN32
void* AlignedBlock(std::size_t alignment, std::size_t size) {
    return _aligned_malloc(size, alignment);
}
void FreeAlignedBlock(void* block) { _aligned_free(block); }
#else
void* AlignedBlock(std::size_t alignment, std::size_t size) {
    return std::aligned_alloc(alignment, size);
}
void FreeAlignedBlock(void* block) { std::free(block); }
#endif

void* Allocate(std::size_t size, std::size_t alignment) {
    alignment = std::max(alignment, alignof(std::max_align_t));
    const std::size_t total = (alignment + size + alignment - 1) / alignment * alignment;
    auto* const block = static_cast<char*>(AlignedBlock(alignment, total));
    if (block == nullptr) {
        return nullptr;
    }
    auto* const header = reinterpret_cast<std::size_t*>(block + alignment) - 2;
    const bool counted = counting.load();
    header[0] = alignment | (counted ? kCounted : 0);
    header[1] = size;
    if (counted) {
        const std::size_t now = held += size;
        std::size_t before = peak.load();
        while (now > before && !peak.compare_exchange_weak(before, now)) {
        }
    }
    return block + alignment;
}

void Release(void* pointer) noexcept {
    if (pointer == nullptr) {
        return;
    }
    const auto* const header = static_cast<const std::size_t*>(pointer) - 2;
    const std::size_t alignment = header[0] & ~kCounted;
    if ((header[0] & kCounted) != 0) {
        held -= header[1];
    }
    FreeAlignedBlock(static_cast<char*>(pointer) - alignment);
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment) {
    void* const block = Allocate(size, alignment);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

}  // namespace

void* operator new(std::size_t size) { return AllocateOrThrow(size, 0); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size, 0); }
void* operator new(std::size_t size, std::align_val_t alignment) {
    return AllocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return AllocateOrThrow(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return Allocate(size, static_cast<std::size_t>(alignment));
}
void operator delete(void* pointer) noexcept { Release(pointer); }
void operator delete[](void* pointer) noexcept { Release(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { Release(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { Release(pointer); }
void operator delete(void* pointer, std::align_val_t) noexcept { Release(pointer); }
void operator delete[](void* pointer, std::align_val_t) noexcept { Release(pointer); }
void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept { Release(pointer); }
void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept { Release(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { Release(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { Release(pointer); }
void operator delete(void* pointer, std::align_val_t, const std::nothrow_t&) noexcept {
    Release(pointer);
}
void operator delete[](void* pointer, std::align_val_t, const std::nothrow_t&) noexcept {
    Release(pointer);
}

namespace tabulon {
namespace {

using detail::Strategy;

// Counts what is allocated from construction to destruction, on every thread.
class Counting {
public:
    Counting() { counting = true; }
    Counting(const Counting&) = delete;
    Counting& operator=(const Counting&) = delete;
    ~Counting() { counting = false; }
};

// A table of `lines` lines, the first with `columns` fields, the others of varied lengths.
std::string Table(std::size_t lines, std::size_t columns) {
    std::string text;
    for (std::size_t line = 0; line < lines; ++line) {
        const std::size_t fields = line == 0 ? columns : 1 + (line * 7919) % (columns + 3);
        for (std::size_t field = 0; field < fields; ++field) {
            text += std::to_string((line * 31 + field * 17) % (field % 5 == 0 ? 100000 : 10));
            text += field + 1 < fields ? ',' : '\n';
        }
    }
    return text;
}

struct Shape {
    const char* what;
    std::size_t lines;
    std::size_t columns;
};

// Converts `text` in every budget, thread count and strategy, checking the result and that no
// allocation went past the budget. A forced gather may find no room for its lines only where
// `gatherMayRunOutOfMemory`.
void ExpectWithinEveryBudget(const char* what, const std::string& text, const std::string& expected,
                             const ReadingOptions& reading, bool gatherMayRunOutOfMemory) {
    const std::size_t budgets[] = {std::size_t{128} << 10, std::size_t{300} << 10, 5026398};
    const TextLines lines = TextLines::FromText(text);
    for (const std::size_t budget : budgets) {
        for (const unsigned threads : {1U, 2U, 5U}) {
            for (const Strategy strategy :
                 {Strategy::Automatic, Strategy::Gather, Strategy::Scatter}) {
                const std::string variant = std::string(what) + ", budget " +
                                            std::to_string(budget) + ", threads " +
                                            std::to_string(threads) + ", strategy " +
                                            std::to_string(static_cast<int>(strategy));
                held = 0;
                peak = 0;
                Pacer pacer;
                TransposedText result;
                try {
                    const Counting counted;
                    result = detail::Transpose<FastScan>(
                        lines, ";", strategy, pacer, {.memoryBudget = budget, .threads = threads},
                        reading);
                } catch (const Failure& failure) {
                    EXPECT_TRUE(gatherMayRunOutOfMemory && strategy == Strategy::Gather)
                        << variant << ": " << failure.what();
                    EXPECT_STREQ(failure.what(), "Out of memory") << variant;
                    EXPECT_LE(peak, budget) << variant;
                    continue;
                }
                test::OftenBusySink sink(result.size());
                {
                    const Counting counted;
                    result.WriteTo(sink, pacer);
                }
                EXPECT_EQ(sink.bytes, expected) << variant;
                EXPECT_LE(peak, budget) << variant;
            }
        }
    }
}

TEST(EngineAllocations, shouldStayWithinTheBudgetWhilePlanningAndWriting) {
    // Wide shapes a gather plans in one pass, tall ones a scatter stages in one, and in the
    // smaller budgets outputs of more lines than one pass can stage.
    const Shape shapes[] = {{"wide", 12, 2000}, {"square", 600, 600}, {"tall", 30000, 9}};
    for (const Shape& shape : shapes) {
        const std::string text = Table(shape.lines, shape.columns);
        ExpectWithinEveryBudget(shape.what, text, test::NaiveTranspose(text, ";"), {}, true);
    }
}

TEST(EngineAllocations, shouldReadStandardCsvWithinTheBudgetWhilePlanningAndWriting) {
    // The same shapes with one field in four quoted and holding the separator or a line break,
    // so fields are rewritten, and ranges are cut within quoted fields and cut again. A gather
    // that finds no room gives way to a scatter, so every strategy gives the whole result.
    const Shape shapes[] = {{"wide", 12, 2000}, {"square", 600, 600}, {"tall", 30000, 9}};
    for (const Shape& shape : shapes) {
        std::string text;
        for (std::size_t line = 0; line < shape.lines; ++line) {
            const std::size_t fields =
                line == 0 ? shape.columns : 1 + (line * 7919) % shape.columns;
            for (std::size_t field = 0; field < fields; ++field) {
                const std::string value = std::to_string((line * 31 + field * 17) % 1000);
                text += (line + field) % 4 == 0 ? "\"" + value + (field % 2 == 0 ? ",\"" : "\n\"")
                                                : value;
                text += field + 1 < fields ? ',' : '\n';
            }
        }
        ExpectWithinEveryBudget(shape.what, text, test::NaiveCsvTranspose(text, ";").output,
                                {.standardCsv = true}, false);
    }
}

// Keeps what is written and counts the writes.
class CountingSink : public ByteSink {
public:
    explicit CountingSink(std::size_t size) : bytes(size, '\0') {}
    void WriteAt(std::uint64_t offset, std::string_view piece) override {
        std::copy(piece.begin(), piece.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
        ++writes;
    }

    std::string bytes;
    std::size_t writes = 0;
};

TEST(EngineAllocations, shouldStageASmallResultInNoMoreMemoryThanItNeedsAndWriteItAtOnce) {
    // One and four kilobytes of fields of seven characters, as in a batch of many small files:
    // staging sized for the default budget would take a megabyte for every one of them, and
    // staging sized to the bytes alone would leave no room for the last fields.
    for (const Shape& shape : {Shape{"1 KB", 16, 8}, Shape{"4 KB", 50, 10}}) {
        std::string text;
        for (std::size_t line = 0; line < shape.lines; ++line) {
            for (std::size_t field = 0; field < shape.columns; ++field) {
                text += std::to_string(1000000 + line * 100 + field);
                text += field + 1 < shape.columns ? ',' : '\n';
            }
        }
        const std::string expected = test::NaiveTranspose(text, ",");
        const TextLines lines = TextLines::FromText(text);
        for (const Strategy strategy : {Strategy::Automatic, Strategy::Gather, Strategy::Scatter}) {
            const std::string variant = std::string(shape.what) + ", strategy " +
                                        std::to_string(static_cast<int>(strategy));
            Pacer pacer;
            const TransposedText result =
                detail::Transpose<FastScan>(lines, ",", strategy, pacer, {.threads = 1});
            CountingSink sink(result.size());
            held = 0;
            peak = 0;
            {
                const Counting counted;
                result.WriteTo(sink, pacer);
            }
            EXPECT_EQ(sink.bytes, expected) << variant;
            EXPECT_LE(peak, std::size_t{64} << 10) << variant;
            // A scatter stages each output line apart.
            if (strategy != Strategy::Scatter) {
                EXPECT_EQ(sink.writes, 1u) << variant;
            }
        }
    }
}

}  // namespace
}  // namespace tabulon
