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
#include "tree_intake_fixture.h"

namespace tabulon {
namespace {

using test::FolderTreeIntakeTest;
using test::kIntakeLocation;
using test::PathText;
using test::ScriptedDesktop;
using test::TemporaryFolder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using ::testing::UnorderedElementsAreArray;

// The walk goes level by level: first the given folder's own files, then the files of every folder
// one level down, then two levels down. Within one level the order is not fixed, so each group is
// compared without order. No message box may appear.
TEST_F(FolderTreeIntakeTest, shouldTakeTheFolderFirstThenEachLevelBelowIt) {
    test::MakeTree(root_.Path(), {"top/a.csv", "top/one/b.csv", "top/one/deep/c.csv",
                                  "top/two/d.csv", "top/two/deep/e.csv", "top/notes.txt"});
    // notes.txt does not match *.csv, which leaves five of the six files.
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

// A pattern and the paths it must take from the tree built in the test below, in any order.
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

// The tree mixes upper- and lower-case extensions, a name with no dot and a name with a doubled
// dot, which the pattern cases below tell apart.
TEST_P(TreePatternCase, shouldTakeTheNamesThePatternMatches) {
    test::MakeTree(root_.Path(),
                   {"top/a.csv", "top/b.TXT", "top/sub/c.txt", "top/README", "top/d..csv"});
    EXPECT_THAT(Take("top", GetParam().pattern), UnorderedElementsAreArray(GetParam().taken));
}

// "*.*" also takes README, which has no dot at all. "*.txt" and "*.TXT" take the same two files,
// while "*..csv" keeps its doubled dot and takes only d..csv.
const PatternCase kPatternCases[] = {
    {"every file", "*.*", {"top/a.csv", "top/b.TXT", "top/README", "top/d..csv", "top/sub/c.txt"}},
    {"one extension", "*.txt", {"top/b.TXT", "top/sub/c.txt"}},
    {"capitals match the same", "*.TXT", {"top/b.TXT", "top/sub/c.txt"}},
    {"a typed dot stays", "*..csv", {"top/d..csv"}},
    {"no match", "*.doc", {}},
};

INSTANTIATE_TEST_SUITE_P(Intake, TreePatternCase, ::testing::ValuesIn(kPatternCases),
                         test::NameFromWhat());

// The step given to Take runs once per file. When it throws on the second file, that file is not
// taken and one report box is shown, built from the intake's location, the step's number and the
// failure's text. The third file is still handled, giving three calls and two files taken.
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
              QStringList({ErrorReportText(kIntakeLocation, 132, QStringLiteral("Disk full"),
                                           SupportAddress())}));
}

// The yield count is known ahead of time, so the subfolder is removed between the walk finding it
// and its files being listed. The missing folder is reported under a different number than a
// failed step, and a.csv is still taken.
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
        ErrorReportText(kIntakeLocation, 122, QStringLiteral("Path not found"), SupportAddress())))
        << desktop_.Texts().join(QStringLiteral("\n")).toStdString();
}

// An exception thrown from a yield is not caught or reported: it reaches Take's caller as is, and
// no box is shown.
TEST_F(FolderTreeIntakeTest, shouldUnwindAtOnceWhenAYieldEndsTheWork) {
    test::MakeTree(root_.Path(), {"top/a.csv", "top/sub/b.csv"});
    struct Stop {};
    desktop_.onYield = [] { throw Stop{}; };
    EXPECT_THROW(Take("top", "*.csv"), Stop);
    EXPECT_THAT(desktop_.boxes, IsEmpty());
}

}  // namespace
}  // namespace tabulon
