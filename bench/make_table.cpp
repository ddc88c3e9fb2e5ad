// Writes a regular comma-separated table of short alphanumeric fields, for benchmarks:
//   make_table LINES FIELDS OUTPUT [FIRST_FIELDS [QUOTED_ONE_IN]]
// FIRST_FIELDS gives the first line that many fields instead (its output lines; 0 or absent: as
// many as the others). Field widths vary from 1 to 8 (4.5 on average) with a fixed seed, so runs
// are repeatable. QUOTED_ONE_IN N > 0 writes about one field in N in double quotes, with a comma
// in its middle: a table that only standard CSV reads as it was meant.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char* argv[]) {
    if (argc < 4 || argc > 6) {
        std::fprintf(stderr,
                     "usage: make_table LINES FIELDS OUTPUT [FIRST_FIELDS [QUOTED_ONE_IN]]\n");
        return 2;
    }
    const unsigned long long lines = std::strtoull(argv[1], nullptr, 10);
    const unsigned long long fields = std::strtoull(argv[2], nullptr, 10);
    const unsigned long long firstFieldsAsked = argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 0;
    const unsigned long long firstFields = firstFieldsAsked != 0 ? firstFieldsAsked : fields;
    const unsigned long long quotedOneIn = argc > 5 ? std::strtoull(argv[5], nullptr, 10) : 0;
    std::FILE* output = std::fopen(argv[3], "wb");
    if (output == nullptr) {
        std::perror(argv[3]);
        return 1;
    }
    static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::uint64_t state = 0x9E3779B97F4A7C15ULL;
    std::string line;
    for (unsigned long long row = 0; row < lines; ++row) {
        line.clear();
        const unsigned long long count = row == 0 ? firstFields : fields;
        for (unsigned long long column = 0; column < count; ++column) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            const auto width = 1 + (state & 7);
            const bool quoted = quotedOneIn != 0 && (state >> 56) % quotedOneIn == 0;
            if (quoted) {
                line.push_back('"');
            }
            for (std::uint64_t i = 0; i < width; ++i) {
                if (quoted && i == width / 2) {
                    line.push_back(',');
                }
                line.push_back(kAlphabet[(state >> (8 + 5 * i)) % 36]);
            }
            if (quoted) {
                line.push_back('"');
            }
            line.push_back(column + 1 < count ? ',' : '\n');
        }
        std::fwrite(line.data(), 1, line.size(), output);
    }
    return std::fclose(output) == 0 ? 0 : 1;
}
