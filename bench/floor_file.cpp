// The floor for transpose_file: reads the input whole and writes the same bytes whole, through
// the same reading and the same replacing of the output that a conversion uses. No conversion
// can be faster than this on the same files:
//   floor_file INPUT OUTPUT
#include <cstddef>
#include <cstdio>
#include <exception>

#include "platform/byte_sink.h"
#include "platform/failure.h"
#include "platform/pacer.h"
#include "platform/regular_file.h"

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: floor_file INPUT OUTPUT\n");
        return 2;
    }
    try {
        tabulon::Pacer pacer;
        const tabulon::ByteBuffer bytes = tabulon::ReadWholeFile(argv[1], pacer);
        // Brought in and written out a piece at a time, as fast as the mapping allows.
        constexpr std::size_t kPiece = std::size_t{8} << 20;
        tabulon::ReplaceFile(
            argv[2], bytes.size(),
            [&](tabulon::ByteSink& sink) {
                for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
                    bytes.Prefetch(at, kPiece);
                    sink.WriteAt(at, bytes.View().substr(at, kPiece));
                }
            },
            pacer);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", tabulon::DescribeException(failure).c_str());
        return 1;
    }
    return 0;
}
