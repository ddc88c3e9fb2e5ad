// Converts one file exactly as the conversion run does, for benchmarks and comparisons:
//   transpose_file INPUT OUTPUT [DELIMITER [THREADS [BUDGET_MIB [READING]]]]
// THREADS 0 (the default) takes one per core; BUDGET_MIB sets the engine's memory budget (0: the
// default). READING is "plain" (the default) or "csv" (standard CSV), either followed by the
// input separator: "plain;" or "csv|", "csv\t" (comma when none).
// OUTPUT "-" produces the result and drops it, to time the engine without the writing.
#include <algorithm>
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
    if (argc < 3 || argc > 7) {
        std::fprintf(stderr,
                     "usage: transpose_file INPUT OUTPUT [DELIMITER [THREADS [BUDGET_MIB "
                     "[READING]]]]\n");
        return 2;
    }
    tabulon::EngineLimits limits;
    if (argc > 4) {
        limits.threads = static_cast<unsigned>(std::strtoul(argv[4], nullptr, 10));
    }
    if (argc > 5 && std::strtoull(argv[5], nullptr, 10) != 0) {
        limits.memoryBudget = std::strtoull(argv[5], nullptr, 10) << 20;
    }
    tabulon::ReadingOptions reading;
    if (argc > 6) {
        std::string_view mode = argv[6];
        reading.standardCsv = mode.starts_with("csv");
        mode.remove_prefix(reading.standardCsv ? 3 : std::min<std::size_t>(mode.size(), 5));
        for (const auto separator : {tabulon::InputSeparator::Semicolon,
                                     tabulon::InputSeparator::Tab, tabulon::InputSeparator::Pipe}) {
            if (mode.size() == 1 && mode[0] == tabulon::SeparatorByte(separator)) {
                reading.separator = separator;
            }
        }
    }
    try {
        const tabulon::TextLines lines = tabulon::ReadTextLines(argv[1]);
        if (tabulon::CountRecords(lines, reading, 2) < 2) {
            return 0;
        }
        const tabulon::TransposedText result =
            tabulon::TransposeLines(lines, reading, argc > 3 ? argv[3] : ",", {}, limits);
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
