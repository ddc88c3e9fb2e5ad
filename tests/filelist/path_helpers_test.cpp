// Tidying paths before they are listed, on Windows examples and POSIX paths.
#include "filelist/path_helpers.h"

#include <gtest/gtest.h>

#include "support/case_name.h"
#include "support/qt_printers.h"

namespace tabulon {
namespace {

// One case of slash tidying; PrintTo prints only what, so a failing case is reported by its name.
struct SlashCase {
    const char* what;
    PathStyle style;
    const char* path;
    const char* tidied;
    friend void PrintTo(const SlashCase& slashCase, std::ostream* out) { *out << slashCase.what; }
};

class NormalizeSlashesCase : public ::testing::TestWithParam<SlashCase> {};

TEST_P(NormalizeSlashesCase, shouldCollapseDoubledSeparatorsInOnePass) {
    EXPECT_EQ(NormalizeSlashes(QString::fromUtf8(GetParam().path), GetParam().style),
              QString::fromUtf8(GetParam().tidied));
}

// In Windows style only backslashes count: a leading run of any length becomes exactly two, a pair
// inside becomes one, and three or four inside become two; in POSIX style only forward slashes
// count: a leading run becomes one, a pair inside becomes one and three become two; empty input
// stays empty; raw strings keep the backslashes literal.
const SlashCase kSlashCases[] = {
    {"doubled separators", PathStyle::Windows, R"(C:\\Data\\x.csv)", R"(C:\Data\x.csv)"},
    {"tidy path unchanged", PathStyle::Windows, R"(C:\Data\x.csv)", R"(C:\Data\x.csv)"},
    {"three leading become the network pair", PathStyle::Windows, R"(\\\Server\\Share\x.csv)",
     R"(\\Server\Share\x.csv)"},
    {"network path kept", PathStyle::Windows, R"(\\server\share\x.csv)", R"(\\server\share\x.csv)"},
    {"single leading becomes a pair", PathStyle::Windows, R"(\folder\x.csv)", R"(\\folder\x.csv)"},
    {"three inside become two", PathStyle::Windows, R"(C:\\\x.csv)", R"(C:\\x.csv)"},
    {"four inside become two", PathStyle::Windows, R"(C:\\\\x.csv)", R"(C:\\x.csv)"},
    {"only separators", PathStyle::Windows, R"(\\\\\)", R"(\\)"},
    {"lone separator", PathStyle::Windows, R"(\)", R"(\\)"},
    {"slashes are no windows separators", PathStyle::Windows, "C://x.csv", "C://x.csv"},
    {"empty windows path", PathStyle::Windows, "", ""},
    {"posix doubled separators", PathStyle::Posix, "/home//ann///x.csv", "/home/ann//x.csv"},
    {"posix leading run becomes one", PathStyle::Posix, "///srv//x.csv", "/srv/x.csv"},
    {"posix root", PathStyle::Posix, "//", "/"},
    {"posix relative", PathStyle::Posix, "data//x.csv", "data/x.csv"},
    {"backslashes are posix name characters", PathStyle::Posix, R"(/a\\b.csv)", R"(/a\\b.csv)"},
    {"empty posix path", PathStyle::Posix, "", ""},
};

// NameFromWhat names each instance after its case's what text.
INSTANTIATE_TEST_SUITE_P(Paths, NormalizeSlashesCase, ::testing::ValuesIn(kSlashCases),
                         test::NameFromWhat());

}  // namespace
}  // namespace tabulon
