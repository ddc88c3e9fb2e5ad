// Micro-benchmarks of the transposition on the shapes that stress it (tall, square, wide), for
// each strategy, without file input and output. Sizes are about 20 MB so a run stays short.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "engine/byte_scan.h"
#include "engine/text_lines.h"
#include "engine/transpose.h"
#include "engine/transpose_detail.h"

namespace {

using tabulon::detail::Strategy;

// A xorshift generator with a fixed seed builds the same table on every run. Each field repeats
// one letter 1 to 8 times; for example, state & 7 == 3 gives four letters. At 4.5 bytes per field
// plus a separator, the tall shape is about 400,000 × 10 × 5.5 ≈ 22 MB.
std::string MakeTable(std::size_t lines, std::size_t fields) {
    std::string text;
    std::uint64_t state = 0x9E3779B97F4A7C15ULL;
    for (std::size_t row = 0; row < lines; ++row) {
        for (std::size_t column = 0; column < fields; ++column) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            text.append(1 + (state & 7), static_cast<char>('a' + state % 26));
            text.push_back(column + 1 < fields ? ',' : '\n');
        }
    }
    return text;
}

// DoNotOptimize keeps the compiler from discarding the writes and the work that produces them,
// while nothing is stored.
class NullSink : public tabulon::ByteSink {
public:
    void WriteAt(std::uint64_t offset, std::string_view bytes) override {
        benchmark::DoNotOptimize(offset);
        benchmark::DoNotOptimize(bytes.data());
    }
};

template <class Scan>
void Transpose(benchmark::State& state, std::size_t lines, std::size_t fields, Strategy strategy) {
    // The table is built once, outside the timed loop, so only the transposition and the write are
    // measured.
    const tabulon::TextLines input = tabulon::TextLines::FromText(MakeTable(lines, fields));
    for (auto _ : state) {
        // Each iteration gets its own Pacer and sink, so no state carries over between iterations.
        tabulon::Pacer pacer;
        const tabulon::TransposedText text =
            tabulon::detail::Transpose<Scan>(input, ",", strategy, pacer);
        NullSink sink;
        text.WriteTo(sink, pacer);
    }
    // Bytes processed are counted as input bytes, so the report shows input throughput per second.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(input.Bytes().size()));
}

template <class Scan>
void Register(const char* scanName) {
    struct Shape {
        const char* name;
        std::size_t lines;
        std::size_t fields;
    };
    // The field counts are close: tall is 4,000,000, square is 3,240,000 and wide is 4,000,000.
    // Only the shape differs.
    constexpr Shape kShapes[] = {
        {"tall", 400000, 10}, {"square", 1800, 1800}, {"wide", 20, 200000}};
    constexpr std::pair<const char*, Strategy> kStrategies[] = {{"auto", Strategy::Automatic},
                                                                {"gather", Strategy::Gather},
                                                                {"scatter", Strategy::Scatter}};
    for (const Shape& shape : kShapes) {
        for (const auto& [strategyName, strategy] : kStrategies) {
            // Names look like "fast/square/gather". Two scans times three shapes times three
            // strategies makes 18 benchmarks.
            const std::string name = std::string(scanName) + "/" + shape.name + "/" + strategyName;
            benchmark::RegisterBenchmark(name.c_str(), Transpose<Scan>, shape.lines, shape.fields,
                                         strategy)
                ->Unit(benchmark::kMillisecond);
        }
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    // Registration must come before RunSpecifiedBenchmarks, which runs the registered benchmarks
    // that match any filter Initialize parsed.
    Register<tabulon::FastScan>("fast");
    Register<tabulon::PortableScan>("portable");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
