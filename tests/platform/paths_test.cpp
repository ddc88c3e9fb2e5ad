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

struct FolderCase {
    const char* what;
    PathStyle style;
    const char* input;
    const char* expected;
    friend void PrintTo(const FolderCase& folderCase, std::ostream* out) {
        *out << folderCase.what;
    }
};

class WithoutTrailingSeparatorCase : public ::testing::TestWithParam<FolderCase> {};

TEST_P(WithoutTrailingSeparatorCase, shouldDropTrailingSeparatorsButKeepARoot) {
    EXPECT_EQ(WithoutTrailingSeparator(QString::fromUtf8(GetParam().input), GetParam().style),
              QString::fromUtf8(GetParam().expected));
}

const FolderCase kTrailingCases[] = {
    {"posix folder", PathStyle::Posix, "/home/ann/out/", "/home/ann/out"},
    {"posix folder without one", PathStyle::Posix, "/home/ann/out", "/home/ann/out"},
    {"posix root", PathStyle::Posix, "/", "/"},
    {"posix root doubled", PathStyle::Posix, "//", "/"},
    {"several", PathStyle::Posix, "/data///", "/data"},
    {"drive folder", PathStyle::Windows, "D:\\out\\", "D:\\out"},
    {"drive root", PathStyle::Windows, "D:\\", "D:\\"},
    {"share", PathStyle::Windows, "\\\\server\\share\\", "\\\\server\\share"},
    {"empty", PathStyle::Posix, "", ""},
};

INSTANTIATE_TEST_SUITE_P(Paths, WithoutTrailingSeparatorCase, ::testing::ValuesIn(kTrailingCases),
                         test::NameFromWhat());

class FolderOfCase : public ::testing::TestWithParam<FolderCase> {};

TEST_P(FolderOfCase, shouldTakeTheFolderThatHoldsThePath) {
    EXPECT_EQ(FolderOf(QString::fromUtf8(GetParam().input), GetParam().style),
              QString::fromUtf8(GetParam().expected));
}

const FolderCase kFolderOfCases[] = {
    {"posix file", PathStyle::Posix, "/home/ann/a.csv", "/home/ann"},
    {"posix file in the root", PathStyle::Posix, "/a.csv", "/"},
    {"drive file", PathStyle::Windows, "C:\\Data\\a.csv", "C:\\Data"},
    {"drive root file", PathStyle::Windows, "C:\\a.csv", "C:\\"},
    {"share file", PathStyle::Windows, "\\\\server\\share\\a.csv", "\\\\server\\share"},
    {"bare name", PathStyle::Posix, "a.csv", ""},
};

INSTANTIATE_TEST_SUITE_P(Paths, FolderOfCase, ::testing::ValuesIn(kFolderOfCases),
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
