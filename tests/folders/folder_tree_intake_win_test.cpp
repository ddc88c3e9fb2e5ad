// The files a folder tree gives "Add All" and a drop where Windows keeps the attribute bits the
// rules were written for: hidden, system and read-only, on files and on folders.
#include <gmock/gmock.h>

#include "platform/file_status.h"
#include "support/under_wine.h"
#include "support/windows_files.h"
#include "tree_intake_fixture.h"

namespace tabulon {
namespace {

using test::FolderTreeIntakeTest;
using test::SetAttributes;
using ::testing::UnorderedElementsAre;

// A file is left out only when its attributes are hidden and archive with nothing more: adding
// read-only or system brings it back. The dot name is taken like any other.
TEST_F(FolderTreeIntakeTest, shouldLeaveOutOnlyFilesThatAreHiddenAndArchiveAndNothingElse) {
    test::MakeTree(root_.Path(), {"top/plain.csv", "top/hidden.csv", "top/hidden-read-only.csv",
                                  "top/hidden-system.csv", "top/.dot-name.csv"});
    SetAttributes(root_ / "top/hidden.csv", attribute::kHidden | attribute::kArchive);
    SetAttributes(root_ / "top/hidden-read-only.csv",
                  attribute::kHidden | attribute::kArchive | attribute::kReadOnly);
    SetAttributes(root_ / "top/hidden-system.csv",
                  attribute::kHidden | attribute::kArchive | attribute::kSystem);
    // A dot name is no mark of anything on Windows.
    EXPECT_THAT(Take("top", "*"),
                UnorderedElementsAre("top/plain.csv", "top/hidden-read-only.csv",
                                     "top/hidden-system.csv", "top/.dot-name.csv"));
}

// Hidden without archive is taken. Under Wine, if the attributes read back are not exactly hidden,
// that setup could not be made and the test is skipped.
TEST_F(FolderTreeIntakeTest, shouldTakeAHiddenFileThatIsNoArchive) {
    test::MakeTree(root_.Path(), {"top/hidden.csv"});
    SetAttributes(root_ / "top/hidden.csv", attribute::kHidden);
    if (test::UnderWine() && test::AttributesOf(root_ / "top/hidden.csv") != attribute::kHidden) {
        GTEST_SKIP() << "wine keeps the archive bit on every file";
    }
    EXPECT_THAT(Take("top", "*"), UnorderedElementsAre("top/hidden.csv"));
}

// A folder is passed over only when its attributes are exactly directory, system and hidden. A
// folder that is only hidden, or only system, is still walked.
TEST_F(FolderTreeIntakeTest, shouldPassOverFoldersThatAreExactlySystemAndHidden) {
    test::MakeTree(root_.Path(),
                   {"top/hidden/a.csv", "top/system/b.csv", "top/system-hidden/c.csv"});
    SetAttributes(root_ / "top/hidden", attribute::kDirectory | attribute::kHidden);
    SetAttributes(root_ / "top/system", attribute::kDirectory | attribute::kSystem);
    SetAttributes(root_ / "top/system-hidden",
                  attribute::kDirectory | attribute::kSystem | attribute::kHidden);
    EXPECT_THAT(Take("top", "*.csv"), UnorderedElementsAre("top/hidden/a.csv", "top/system/b.csv"));
}

// Adding archive means the attributes are no longer exactly directory, system and hidden, so the
// folder is walked. Under Wine, if the attributes read back differ from those given, the test is
// skipped.
TEST_F(FolderTreeIntakeTest, shouldWalkASystemAndHiddenFolderThatIsAnArchiveToo) {
    test::MakeTree(root_.Path(), {"top/folder/a.csv"});
    const int given =
        attribute::kDirectory | attribute::kSystem | attribute::kHidden | attribute::kArchive;
    SetAttributes(root_ / "top/folder", given);
    if (test::UnderWine() && test::AttributesOf(root_ / "top/folder") != given) {
        GTEST_SKIP() << "wine keeps no archive bit on folders";
    }
    EXPECT_THAT(Take("top", "*.csv"), UnorderedElementsAre("top/folder/a.csv"));
}

}  // namespace
}  // namespace tabulon
