// Path texts in both styles.
#include "platform/paths.h"

#include <gtest/gtest.h>

#include "support/case_name.h"
#include "support/temporary_folder.h"

namespace tabulon {
namespace {

struct PathCase {
    const char* what;
    PathStyle style;
    const char* path;
    const char* fileName;
    friend void PrintTo(const PathCase& pathCase, std::ostream* out) { *out << pathCase.what; }
};

class FileNameOfCase : public ::testing::TestWithParam<PathCase> {};

TEST_P(FileNameOfCase, shouldTakeTheTextAfterTheLastSeparator) {
    EXPECT_EQ(FileNameOf(QString::fromUtf8(GetParam().path), GetParam().style),
              QString::fromUtf8(GetParam().fileName));
}

const PathCase kPathCases[] = {
    {"drive path", PathStyle::Windows, "C:\\data\\sales.csv", "sales.csv"},
    {"network path", PathStyle::Windows, "\\\\server\\share\\x.txt", "x.txt"},
    {"windows folder with trailing separator", PathStyle::Windows, "D:\\out\\", ""},
    {"no separator", PathStyle::Windows, "sales.csv", "sales.csv"},
    {"slash is no windows separator here", PathStyle::Windows, "a/b.csv", "a/b.csv"},
    {"posix path", PathStyle::Posix, "/home/ann/data/sales.csv", "sales.csv"},
    {"posix folder", PathStyle::Posix, "/home/ann/", ""},
    {"backslash is part of a posix name", PathStyle::Posix, "/tmp/a\\b.csv", "a\\b.csv"},
    {"empty", PathStyle::Posix, "", ""},
};

INSTANTIATE_TEST_SUITE_P(Paths, FileNameOfCase, ::testing::ValuesIn(kPathCases),
                         test::NameFromWhat());

TEST(JoinPath, shouldPutExactlyOneSeparatorBetweenFolderAndName) {
    EXPECT_EQ(
        JoinPath(QStringLiteral("D:\\out\\"), QStringLiteral("sales.csv"), PathStyle::Windows),
        QStringLiteral("D:\\out\\sales.csv"));
    EXPECT_EQ(JoinPath(QStringLiteral("D:\\out"), QStringLiteral("sales.csv"), PathStyle::Windows),
              QStringLiteral("D:\\out\\sales.csv"));
    EXPECT_EQ(JoinPath(QStringLiteral("/out"), QStringLiteral("a.csv"), PathStyle::Posix),
              QStringLiteral("/out/a.csv"));
    EXPECT_EQ(JoinPath(QStringLiteral("/"), QStringLiteral("a.csv"), PathStyle::Posix),
              QStringLiteral("/a.csv"));
}

TEST(PathExists, shouldBeTrueExactlyWhenThePathCanBeLookedAt) {
    test::TemporaryFolder folder;
    test::WriteBytes(folder / "here.csv", "x");
    EXPECT_TRUE(PathExists(QString::fromStdString(folder / "here.csv")));
    EXPECT_TRUE(PathExists(QString::fromStdString(folder.Path())));
    EXPECT_FALSE(PathExists(QString::fromStdString(folder / "gone.csv")));
    EXPECT_FALSE(PathExists(QString()));
}

}  // namespace
}  // namespace tabulon
