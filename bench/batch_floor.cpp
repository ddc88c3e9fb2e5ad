// The floor for a conversion run over many files: each file read whole and its bytes written
// whole into the output folder under its own name, through the same reading and the same
// replacing of the result (a temporary file beside it, renamed over it) that a run uses. No run
// over the same files can be faster:
//   batch_floor OUTPUT_FOLDER FILE...
#include <cstdio>
#include <exception>
#include <string>

#include "platform/byte_sink.h"
#include "platform/failure.h"
#include "platform/pacer.h"
#include "platform/regular_file.h"

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: batch_floor OUTPUT_FOLDER FILE...\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    tabulon::Pacer pacer;
    for (int i = 2; i < argc; ++i) {
        const std::string input = argv[i];
        try {
            const tabulon::ByteBuffer bytes = tabulon::ReadWholeFile(input, pacer);
            const std::string name = input.substr(input.find_last_of('/') + 1);
            tabulon::ReplaceFile(
                folder + name, bytes.size(),
                [&](tabulon::ByteSink& sink) { sink.WriteAt(0, bytes.View()); }, pacer);
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "%s: %s\n", input.c_str(),
                         tabulon::DescribeException(failure).c_str());
            return 1;
        }
    }
    return 0;
}
