// Path texts in both styles.
#include "platform/paths.h"

#include <gtest/gtest.h>

#include "support/case_name.h"
#include "support/temporary_folder.h"

namespace tabulon {
namespace {

// One FileNameOf case: `path`, read in `style`, should give `fileName`. PrintTo writes `what`, so
// a failure names the case.
struct PathCase {
    const char* what;
    PathStyle style;
    const char* path;
    const char* fileName;
    friend void PrintTo(const PathCase& pathCase, std::ostream* out) { *out << pathCase.what; }
};

class FileNameOfCase : public ::testing::TestWithParam<PathCase> {};

// In the Windows style either separator counts, so "C:\t\in/x.csv" and "C:/t/in\x.csv" both give
// "x.csv". In the POSIX style only "/" counts, so "/tmp/a\b.csv" gives "a\b.csv". A path that ends
// in a separator gives the empty name.
TEST_P(FileNameOfCase, shouldTakeTheTextAfterTheLastSeparator) {
    EXPECT_EQ(FileNameOf(QString::fromUtf8(GetParam().path), GetParam().style),
              QString::fromUtf8(GetParam().fileName));
}

// A long path starting "\\?\" still gives its last name, and the empty path gives the empty name.
const PathCase kPathCases[] = {
    {"drive path", PathStyle::Windows, "C:\\data\\sales.csv", "sales.csv"},
    {"network path", PathStyle::Windows, "\\\\server\\share\\x.txt", "x.txt"},
    {"windows folder with trailing separator", PathStyle::Windows, "D:\\out\\", ""},
    {"no separator", PathStyle::Windows, "sales.csv", "sales.csv"},
    {"slash is a windows separator too", PathStyle::Windows, "in/ragged.csv", "ragged.csv"},
    {"drive path with slashes", PathStyle::Windows, "C:/t/in/grid.csv", "grid.csv"},
    {"slash after backslashes", PathStyle::Windows, "C:\\t\\in/x.csv", "x.csv"},
    {"backslash after slashes", PathStyle::Windows, "C:/t/in\\x.csv", "x.csv"},
    {"network path with slashes", PathStyle::Windows, "//server/share/a.csv", "a.csv"},
    {"long path", PathStyle::Windows, "\\\\?\\C:\\long\\x.csv", "x.csv"},
    {"windows folder with trailing slash", PathStyle::Windows, "D:\\out/", ""},
    {"posix path", PathStyle::Posix, "/home/ann/data/sales.csv", "sales.csv"},
    {"posix folder", PathStyle::Posix, "/home/ann/", ""},
    {"backslash is part of a posix name", PathStyle::Posix, "/tmp/a\\b.csv", "a\\b.csv"},
    {"empty", PathStyle::Posix, "", ""},
};

INSTANTIATE_TEST_SUITE_P(Paths, FileNameOfCase, ::testing::ValuesIn(kPathCases),
                         test::NameFromWhat());

// The WithoutTrailingSeparator, FolderOf and NativePath cases share this type: `input`, read in
// `style`, should give `expected`.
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

// A root keeps one separator, so "/" and "D:\" stay as they are and "//" shrinks to "/".
// "/data///" loses all three slashes. A share such as "\\server\share\" is not kept as a root and
// loses its last backslash.
TEST_P(WithoutTrailingSeparatorCase, shouldDropTrailingSeparatorsButKeepARoot) {
    EXPECT_EQ(WithoutTrailingSeparator(QString::fromUtf8(GetParam().input), GetParam().style),
              QString::fromUtf8(GetParam().expected));
}

// In the Windows style a mixed tail such as "/\" goes entirely. In the POSIX style a trailing
// backslash is part of the name and stays.
const FolderCase kTrailingCases[] = {
    {"posix folder", PathStyle::Posix, "/home/ann/out/", "/home/ann/out"},
    {"posix folder without one", PathStyle::Posix, "/home/ann/out", "/home/ann/out"},
    {"posix root", PathStyle::Posix, "/", "/"},
    {"posix root doubled", PathStyle::Posix, "//", "/"},
    {"several", PathStyle::Posix, "/data///", "/data"},
    {"drive folder", PathStyle::Windows, "D:\\out\\", "D:\\out"},
    {"drive root", PathStyle::Windows, "D:\\", "D:\\"},
    {"share", PathStyle::Windows, "\\\\server\\share\\", "\\\\server\\share"},
    {"drive folder with slashes", PathStyle::Windows, "D:/out//", "D:/out"},
    {"both separators", PathStyle::Windows, "D:\\out/\\", "D:\\out"},
    {"drive root with a slash", PathStyle::Windows, "D:/", "D:/"},
    {"slash ends a windows folder", PathStyle::Windows, "D:\\out/", "D:\\out"},
    {"backslash is part of a posix name", PathStyle::Posix, "/tmp/a\\", "/tmp/a\\"},
    {"empty", PathStyle::Posix, "", ""},
};

INSTANTIATE_TEST_SUITE_P(Paths, WithoutTrailingSeparatorCase, ::testing::ValuesIn(kTrailingCases),
                         test::NameFromWhat());

class FolderOfCase : public ::testing::TestWithParam<FolderCase> {};

// The folder is the text before the last separator, and it keeps that separator only when it is a
// root: "/a.csv" gives "/" and "C:\a.csv" gives "C:\". A bare name gives the empty text. In the
// POSIX style "/t/in\x.csv" gives "/t", because "in\x.csv" is one name.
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
    {"drive file with slashes", PathStyle::Windows, "C:/t/in/grid.csv", "C:/t/in"},
    {"drive root file with a slash", PathStyle::Windows, "C:/a.csv", "C:/"},
    {"file after a slash", PathStyle::Windows, "C:\\t\\in/x.csv", "C:\\t\\in"},
    {"posix file with a backslash", PathStyle::Posix, "/t/in\\x.csv", "/t"},
    {"bare name", PathStyle::Posix, "a.csv", ""},
};

INSTANTIATE_TEST_SUITE_P(Paths, FolderOfCase, ::testing::ValuesIn(kFolderOfCases),
                         test::NameFromWhat());

// A separator already at the end of the folder is kept, whichever kind it is, so "D:/out/" gives
// "D:/out/a.csv". Where there is none, the style's own separator is added. In the POSIX style a
// trailing backslash is part of a name, so a slash still follows it.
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
    EXPECT_EQ(JoinPath(QStringLiteral("D:/out/"), QStringLiteral("a.csv"), PathStyle::Windows),
              QStringLiteral("D:/out/a.csv"));
    EXPECT_EQ(JoinPath(QStringLiteral("/out\\"), QStringLiteral("a.csv"), PathStyle::Posix),
              QStringLiteral("/out\\/a.csv"));
}

class NativePathCase : public ::testing::TestWithParam<FolderCase> {};

// In the Windows style each "/" becomes "\", which turns "//server/share/a.csv" into a network
// path. A path starting "\\?\" is the exception and stays exactly as written. The POSIX style
// changes no character, not even a backslash.
TEST_P(NativePathCase, shouldWriteEverySeparatorAsTheStyleDoes) {
    EXPECT_EQ(NativePath(QString::fromUtf8(GetParam().input), GetParam().style),
              QString::fromUtf8(GetParam().expected));
}

const FolderCase kNativePathCases[] = {
    {"drive path", PathStyle::Windows, "C:/t/in/grid.csv", "C:\\t\\in\\grid.csv"},
    {"relative path", PathStyle::Windows, "in/ragged.csv", "in\\ragged.csv"},
    {"both separators", PathStyle::Windows, "C:\\t\\in/x.csv", "C:\\t\\in\\x.csv"},
    {"a working folder from Qt", PathStyle::Windows, "C:/t\\in/x.csv", "C:\\t\\in\\x.csv"},
    {"network path", PathStyle::Windows, "\\\\server\\share/a.csv", "\\\\server\\share\\a.csv"},
    {"network path with slashes", PathStyle::Windows, "//server/share/a.csv",
     "\\\\server\\share\\a.csv"},
    {"native already", PathStyle::Windows, "D:\\data\\x.csv", "D:\\data\\x.csv"},
    // The system takes such a path as written, so a "/" in it is no separator.
    {"long path", PathStyle::Windows, "\\\\?\\C:\\long\\x.csv", "\\\\?\\C:\\long\\x.csv"},
    {"long path with a slash", PathStyle::Windows, "\\\\?\\C:\\long/x.csv",
     "\\\\?\\C:\\long/x.csv"},
    {"empty", PathStyle::Windows, "", ""},
    {"posix path", PathStyle::Posix, "/home/ann/a.csv", "/home/ann/a.csv"},
    {"backslash in a posix name", PathStyle::Posix, "in\\x/a\\b.csv", "in\\x/a\\b.csv"},
};

INSTANTIATE_TEST_SUITE_P(Paths, NativePathCase, ::testing::ValuesIn(kNativePathCases),
                         test::NameFromWhat());

// A file and a folder both count as existing; a missing file and the null text do not.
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
