// Converts one file exactly as the conversion run does, for benchmarks and comparisons:
//   transpose_file INPUT OUTPUT [DELIMITER [THREADS [BUDGET_MIB]]]
// THREADS 0 (the default) takes one per core; BUDGET_MIB sets the engine's memory budget.
// OUTPUT "-" produces the result and drops it, to time the engine without the writing.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "engine/text_file.h"
#include "engine/transpose.h"
#include "platform/byte_sink.h"
#include "platform/failure.h"
#include "platform/pacer.h"

namespace {

class DroppingSink : public tabulon::ByteSink {
public:
    void WriteAt(std::uint64_t, std::string_view) override {}
};

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 3 || argc > 6) {
        std::fprintf(stderr,
                     "usage: transpose_file INPUT OUTPUT [DELIMITER [THREADS [BUDGET_MIB]]]\n");
        return 2;
    }
    tabulon::EngineLimits limits;
    if (argc > 4) {
        limits.threads = static_cast<unsigned>(std::strtoul(argv[4], nullptr, 10));
    }
    if (argc > 5) {
        limits.memoryBudget = std::strtoull(argv[5], nullptr, 10) << 20;
    }
    try {
        const tabulon::TextLines lines = tabulon::ReadTextLines(argv[1]);
        if (lines.CountLines(2) < 2) {
            return 0;
        }
        const tabulon::TransposedText result =
            tabulon::TransposeLines(lines, argc > 3 ? argv[3] : ",", {}, limits);
        if (std::string_view(argv[2]) == "-") {
            DroppingSink sink;
            tabulon::Pacer pacer;
            result.WriteTo(sink, pacer);
        } else {
            tabulon::WriteTextFile(result, argv[2]);
        }
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", tabulon::DescribeException(failure).c_str());
        return 1;
    }
    return 0;
}
