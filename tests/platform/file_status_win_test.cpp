// Attribute values, the root test and the regular-file test on the attribute bits Windows keeps,
// drive roots, devices and paths past MAX_PATH (260 characters).
#include <gtest/gtest.h>

#include "platform/file_status.h"
#include "support/case_name.h"
#include "support/file_tree.h"
#include "support/temporary_folder.h"
#include "support/under_wine.h"
#include "support/windows_files.h"

namespace tabulon {
namespace {

using test::PathText;
using test::TemporaryFolder;

struct AttributeCase {
    const char* what;
    const char* path;
    int given;  // 0 leaves what the file or folder was made with
    int attributes;
    friend void PrintTo(const AttributeCase& attributeCase, std::ostream* out) {
        *out << attributeCase.what;
    }
};

class FileAttributesCase : public ::testing::TestWithParam<AttributeCase> {};

TEST_P(FileAttributesCase, shouldGiveTheBitsWindowsKeeps) {
    TemporaryFolder root;
    test::MakeTree(root.Path(), {"file.csv", "folder/"});
    // Each case builds its path under a fresh root holding one file and one folder.
    const std::string path = root / GetParam().path;
    if (GetParam().given != 0) {
        test::SetAttributes(path, GetParam().given);
        // Wine may not keep the bits that were set, so the value read back decides whether the
        // case is skipped.
        if (test::UnderWine() && test::AttributesOf(path) != GetParam().given) {
            GTEST_SKIP() << "wine does not keep these bits; it keeps the archive bit on every file";
        }
    }
    EXPECT_EQ(FileAttributes(PathText(path)), GetParam().attributes);
    // A trailing backslash must give the same bits.
    EXPECT_EQ(FileAttributes(PathText(path + "\\")), GetParam().attributes);
}

// The expected values are sums of the kept bits, as the table shows: archive 32, read only 1,
// hidden 2, system 4, folder 16. For example, archive, hidden, system and read only give 32 + 2 +
// 4 + 1 = 39.
const AttributeCase kAttributeCases[] = {
    {"new file is archive", "file.csv", 0, 32},
    {"read only file", "file.csv", attribute::kArchive | attribute::kReadOnly, 33},
    {"hidden file", "file.csv", attribute::kArchive | attribute::kHidden, 34},
    {"system file", "file.csv", attribute::kArchive | attribute::kSystem, 36},
    {"hidden system read only file", "file.csv",
     attribute::kArchive | attribute::kHidden | attribute::kSystem | attribute::kReadOnly, 39},
    {"hidden file without archive", "file.csv", attribute::kHidden, 2},
    {"folder", "folder", 0, 16},
    {"hidden folder", "folder", attribute::kDirectory | attribute::kHidden, 18},
    {"system hidden folder", "folder",
     attribute::kDirectory | attribute::kSystem | attribute::kHidden, 22},
};

INSTANTIATE_TEST_SUITE_P(Windows, FileAttributesCase, ::testing::ValuesIn(kAttributeCases),
                         test::NameFromWhat());

TEST(FileAttributes, shouldReadTheBitsOfAFileDeeperThan260Characters) {
    TemporaryFolder root;
    // The five levels alone take 305 characters with their separators, so the assert confirms the
    // path passes 300.
    const std::string deep = test::MakeDeepFolders(root.Path(), std::string(60, 'n'), 5);
    ASSERT_GT(deep.size(), 300U);
    // A folder this deep still reads as 16 and is not taken for a regular file.
    EXPECT_EQ(FileAttributes(PathText(deep)), 16);
    EXPECT_FALSE(OpensAsRegularFile(PathText(deep)));
}

TEST(IsRootFolder, shouldHoldForTheTopOfADriveOnly) {
    TemporaryFolder root;
    test::MakeTree(root.Path(), {"folder/"});
    EXPECT_TRUE(IsRootFolder(QStringLiteral("C:\\")));
    // A path that climbs back with ".." counts as the root it reaches.
    EXPECT_TRUE(IsRootFolder(QStringLiteral("C:\\Windows\\..")));
    // The temporary folder and a folder inside it, with or without a trailing separator, are not
    // roots.
    EXPECT_FALSE(IsRootFolder(PathText(root.Path())));
    EXPECT_FALSE(IsRootFolder(PathText(root / "folder\\")));
}

TEST(OpensAsRegularFile, shouldHoldForFilesWhateverTheirAttributesAndNotForDevices) {
    TemporaryFolder root;
    test::MakeTree(root.Path(), {"hidden.csv", "read-only.csv", "folder/"});
    // Hidden, system and read-only bits do not stop a file from counting as regular.
    test::SetAttributes(root / "hidden.csv", attribute::kHidden | attribute::kSystem);
    test::SetAttributes(root / "read-only.csv", attribute::kReadOnly);
    EXPECT_TRUE(OpensAsRegularFile(PathText(root / "hidden.csv")));
    EXPECT_TRUE(OpensAsRegularFile(PathText(root / "read-only.csv")));
    EXPECT_FALSE(OpensAsRegularFile(PathText(root / "folder")));
    // NUL and CON name devices, not files, so both give false.
    EXPECT_FALSE(OpensAsRegularFile(QStringLiteral("NUL")));
    EXPECT_FALSE(OpensAsRegularFile(QStringLiteral("CON")));
}

}  // namespace
}  // namespace tabulon
