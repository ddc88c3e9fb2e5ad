// Converts one file exactly as the conversion run does, for benchmarks and comparisons:
//   transpose_file INPUT OUTPUT [DELIMITER]
#include <cstdio>
#include <exception>
#include <string>

#include "engine/text_file.h"
#include "engine/transpose.h"
#include "platform/failure.h"

int main(int argc, char* argv[]) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: transpose_file INPUT OUTPUT [DELIMITER]\n");
        return 2;
    }
    try {
        const tabulon::TextLines lines = tabulon::ReadTextLines(argv[1]);
        if (lines.CountLines(2) < 2) {
            return 0;
        }
        const tabulon::TransposedText result =
            tabulon::TransposeLines(lines, argc == 4 ? argv[3] : ",");
        tabulon::WriteTextFile(result, argv[2]);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", tabulon::DescribeException(failure).c_str());
        return 1;
    }
    return 0;
}
