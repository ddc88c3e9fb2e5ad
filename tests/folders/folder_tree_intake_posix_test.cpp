// The files a folder tree gives "Add All" and a drop where POSIX shapes the tree: dot names,
// permission bits, FIFOs and links.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tree_intake_fixture.h"

namespace tabulon {
namespace {

using test::FolderTreeIntakeTest;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

TEST_F(FolderTreeIntakeTest, shouldLeaveOutTemporaryNamesAndHiddenArchiveFilesOnly) {
    test::MakeTree(root_.Path(), {"top/a.csv", "top/~$a.csv", "top/~old.txt", "top/report~1.csv",
                                  "top/.hidden.csv", "top/.readonly.csv", "top/.folder/f.csv",
                                  "top/~folder/g.csv"});
    // Hidden, archive and read-only: 35, not 34.
    ASSERT_EQ(::chmod((root_ / "top/.readonly.csv").c_str(), 0444), 0);
    ASSERT_EQ(::mkfifo((root_ / "top/pipe.csv").c_str(), 0600), 0);
    std::filesystem::create_symlink(".hidden.csv", root_ / "top/link.csv");
    // A link is a reparse point as well: 1058, not 34, whatever its name.
    std::filesystem::create_symlink("a.csv", root_ / "top/.link.csv");
    EXPECT_THAT(
        Take("top", "*"),
        UnorderedElementsAre("top/a.csv", "top/report~1.csv", "top/.readonly.csv", "top/link.csv",
                             "top/.link.csv", "top/.folder/f.csv", "top/~folder/g.csv"));
}

TEST_F(FolderTreeIntakeTest, shouldTakeEveryFileOnceWhenALinkLeadsBackUp) {
    test::MakeTree(root_.Path(), {"top/a.csv", "top/sub/b.csv"});
    std::filesystem::create_directory_symlink("..", root_ / "top/sub/up");
    EXPECT_THAT(Take("top", "*.csv"), ElementsAre("top/a.csv", "top/sub/b.csv"));
}

}  // namespace
}  // namespace tabulon
