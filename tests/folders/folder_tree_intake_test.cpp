// The files a folder tree gives "Add All" and a drop, on real trees: which files, in which order,
// what is left out, and how failures are reported.
#include "folders/folder_tree_intake.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/failure.h"
#include "support/case_name.h"
#include "support/file_tree.h"
#include "support/scripted_desktop.h"
#include "support/temporary_folder.h"

namespace tabulon {
namespace {

using test::PathText;
using test::ScriptedDesktop;
using test::TemporaryFolder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using ::testing::UnorderedElementsAreArray;

const QString kLocation = QStringLiteral("in Gridwend2021/08/31.Form1.PushButton4_Click ");

class FolderTreeIntakeTest : public ::testing::Test {
protected:
    // Takes the files below `folder` (relative to the root) that match `pattern`.
    std::vector<std::string> Take(const std::string& folder, const char* pattern,
                                  const std::function<void(const QString&)>& also = {}) {
        ErrorTrap trap(desktop_, kLocation);
        QStringList taken;
        TakeFilesInFolderTree(
            PathText(root_ / folder), QString::fromUtf8(pattern), trap, desktop_,
            [this] { desktop_.Yield(); },
            [&](const QString& path) {
                if (also) {
                    also(path);
                }
                taken.append(path);
            });
        return test::RelativeTo(root_.Path(), taken);
    }

    TemporaryFolder root_;
    ScriptedDesktop desktop_;
};

TEST_F(FolderTreeIntakeTest, shouldTakeTheFolderFirstThenEachLevelBelowIt) {
    test::MakeTree(root_.Path(), {"top/a.csv", "top/one/b.csv", "top/one/deep/c.csv",
                                  "top/two/d.csv", "top/two/deep/e.csv", "top/notes.txt"});
    const std::vector<std::string> taken = Take("top", "*.csv");
    ASSERT_EQ(taken.size(), 5U);
    // Paths are folder, separator and name, untidied: the walk's folders end with a separator.
    EXPECT_EQ(taken[0], "top/a.csv");
    EXPECT_THAT(std::vector<std::string>(taken.begin() + 1, taken.begin() + 3),
                UnorderedElementsAre("top/one/b.csv", "top/two/d.csv"));
    EXPECT_THAT(std::vector<std::string>(taken.begin() + 3, taken.end()),
                UnorderedElementsAre("top/one/deep/c.csv", "top/two/deep/e.csv"));
    EXPECT_THAT(desktop_.boxes, IsEmpty());
}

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

struct PatternCase {
    const char* what;
    const char* pattern;
    std::vector<std::string> taken;
    friend void PrintTo(const PatternCase& patternCase, std::ostream* out) {
        *out << patternCase.what;
    }
};

class TreePatternCase : public FolderTreeIntakeTest,
                        public ::testing::WithParamInterface<PatternCase> {};

TEST_P(TreePatternCase, shouldTakeTheNamesThePatternMatches) {
    test::MakeTree(root_.Path(),
                   {"top/a.csv", "top/b.TXT", "top/sub/c.txt", "top/README", "top/d..csv"});
    EXPECT_THAT(Take("top", GetParam().pattern), UnorderedElementsAreArray(GetParam().taken));
}

const PatternCase kPatternCases[] = {
    {"every file", "*.*", {"top/a.csv", "top/b.TXT", "top/README", "top/d..csv", "top/sub/c.txt"}},
    {"one extension", "*.txt", {"top/b.TXT", "top/sub/c.txt"}},
    {"capitals match the same", "*.TXT", {"top/b.TXT", "top/sub/c.txt"}},
    {"a typed dot stays", "*..csv", {"top/d..csv"}},
    {"no match", "*.doc", {}},
};

INSTANTIATE_TEST_SUITE_P(Intake, TreePatternCase, ::testing::ValuesIn(kPatternCases),
                         test::NameFromWhat());

TEST_F(FolderTreeIntakeTest, shouldTakeEveryFileOnceWhenALinkLeadsBackUp) {
    test::MakeTree(root_.Path(), {"top/a.csv", "top/sub/b.csv"});
    std::filesystem::create_directory_symlink("..", root_ / "top/sub/up");
    EXPECT_THAT(Take("top", "*.csv"), ElementsAre("top/a.csv", "top/sub/b.csv"));
}

TEST_F(FolderTreeIntakeTest, shouldReportAFailedStepAndGoOnWithTheNextFile) {
    test::MakeTree(root_.Path(), {"top/a.csv", "top/b.csv", "top/c.csv"});
    int calls = 0;
    const std::vector<std::string> taken = Take("top", "*.csv", [&](const QString&) {
        if (++calls == 2) {
            throw Failure("Disk full");
        }
    });
    EXPECT_EQ(taken.size(), 2U);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(desktop_.Texts(),
              QStringList({ErrorReportText(kLocation, 132, QStringLiteral("Disk full"),
                                           SupportAddress())}));
}

TEST_F(FolderTreeIntakeTest, shouldReportAFolderThatVanishesBeforeItsFilesAreListed) {
    test::MakeTree(root_.Path(), {"top/a.csv", "top/sub/b.csv"});
    // The walk's last yield comes as it appends "sub"; the folder goes right then.
    desktop_.onYield = [this] {
        if (desktop_.yields == 4) {
            std::filesystem::remove_all(root_ / "top/sub");
        }
    };
    EXPECT_THAT(Take("top", "*.csv"), ElementsAre("top/a.csv"));
    EXPECT_TRUE(desktop_.Texts().contains(
        ErrorReportText(kLocation, 122, QStringLiteral("Path not found"), SupportAddress())))
        << desktop_.Texts().join(QStringLiteral("\n")).toStdString();
}

TEST_F(FolderTreeIntakeTest, shouldUnwindAtOnceWhenAYieldEndsTheWork) {
    test::MakeTree(root_.Path(), {"top/a.csv", "top/sub/b.csv"});
    struct Stop {};
    desktop_.onYield = [] { throw Stop{}; };
    EXPECT_THROW(Take("top", "*.csv"), Stop);
    EXPECT_THAT(desktop_.boxes, IsEmpty());
}

}  // namespace
}  // namespace tabulon
