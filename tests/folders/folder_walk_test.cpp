// The level-by-level folder walk on real trees: order, what it leaves out, links that lead back,
// folders that vanish or close meanwhile, and what it reports.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "folders/folder_queries.h"
#include "platform/error_report.h"
#include "platform/failure.h"
#include "support/case_name.h"
#include "support/file_tree.h"
#include "support/script_samples.h"
#include "support/scripted_desktop.h"
#include "support/temporary_folder.h"
#include "support/under_wine.h"
#include "walk.h"

namespace tabulon {
namespace {

using test::AtYield;
using test::kLocation;
using test::MakeExample;
using test::ScriptedDesktop;
using test::TemporaryFolder;
using test::Walk;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using ::testing::UnorderedElementsAreArray;

// The subfolders of A as the file system lists them, with their own subfolder.
struct Branch {
    std::string folder;
    std::string child;
};
std::vector<Branch> ExampleBranches(const TemporaryFolder& root) {
    std::vector<Branch> branches;
    for (const std::string& name : test::ListingOrder(root / "A")) {
        branches.push_back({"A/" + name + "/", "A/" + name + (name == "B" ? "/D/" : "/E/")});
    }
    return branches;
}

TEST(GetSubDirectories2016, shouldAppendEveryLevelBeforeTheNext) {
    TemporaryFolder root;
    MakeExample(root);
    const std::vector<Branch> branches = ExampleBranches(root);
    ScriptedDesktop desktop;

    EXPECT_THAT(Walk(root, {"A/"}, desktop),
                ElementsAre("A/", branches[0].folder, branches[1].folder, branches[0].child,
                            branches[1].child));
    // A yield for each folder examined (5), each subfolder listed (4) and each folder of the
    // final passes (D and E one level up, all four at the top).
    EXPECT_EQ(desktop.yields, 15);
    EXPECT_THAT(desktop.boxes, IsEmpty());
}

TEST(GetSubDirectories2016, shouldLeaveNonFoldersInPlaceAndAnEmptyListEmpty) {
    TemporaryFolder root;
    MakeExample(root);
    test::MakeTree(root.Path(), {"file.csv"});
    EXPECT_THAT(Walk(root, {}), IsEmpty());
    const std::vector<std::string> walked = Walk(root, {"file.csv", "absent/", "A/B/"});
    EXPECT_THAT(walked, ElementsAre("file.csv", "absent/", "A/B/", "A/B/D/"));
}

TEST(GetSubDirectories2016, shouldWalkHiddenFolders) {
    TemporaryFolder root;
    test::MakeTree(root.Path(), {"top/.hidden/inner/", "top/.git/"});
    EXPECT_THAT(Walk(root, {"top/"}),
                testing::AllOf(testing::Contains("top/.hidden/"), testing::Contains("top/.git/"),
                               testing::Contains("top/.hidden/inner/"), testing::SizeIs(4)));
}

TEST(GetSubDirectories2016, shouldLeaveOutUnsafeNamesWithEverythingBelowThem) {
    TemporaryFolder root;
    test::MakeTree(root.Path(), {
                                    "top/plain/inner/",
                                    "top/c1\xc2\x85/inner/",  // U+0085, a control character
                                    "top/del\x7f/inner/",     // U+007F
                                });
#ifndef _WIN32
    // Windows takes no such names.
    test::MakeTree(root.Path(), {
                                    "top/bad\xff/inner/",  // does not decode
                                    "top/what?/inner/",
                                    "top/tab\t/inner/",
                                });
#endif
    EXPECT_THAT(Walk(root, {"top/"}), ElementsAre("top/", "top/plain/", "top/plain/inner/"));
}

// Only bytes that do not decode are refused: U+FFFD written in UTF-8 is a character.
TEST(GetSubDirectories2016, shouldWalkAFolderNamedWithTheReplacementCharacterItself) {
    TemporaryFolder root;
    test::MakeTree(root.Path(), {"top/ok\xef\xbf\xbd/inner/"});
    EXPECT_THAT(Walk(root, {"top/"}),
                ElementsAre("top/", "top/ok\xef\xbf\xbd/", "top/ok\xef\xbf\xbd/inner/"));
}

TEST(GetSubDirectories2016, shouldWalkFoldersNamedInEveryScript) {
    TemporaryFolder root;
    std::vector<std::string> level1;
    std::vector<std::string> level2;
    for (const test::ScriptSample& sample : test::kScriptSamples) {
        level1.push_back(std::string("top/") + sample.text + "/");
        level2.push_back(level1.back() + "inner/");
        std::filesystem::create_directories(test::FileSystemPath(root / level2.back()));
    }
    const std::vector<std::string> walked = Walk(root, {"top/"});
    ASSERT_EQ(walked.size(), 1 + level1.size() + level2.size());
    const auto secondLevel = walked.begin() + 1 + std::ssize(level1);
    EXPECT_THAT(std::vector<std::string>(walked.begin() + 1, secondLevel),
                UnorderedElementsAreArray(level1));
    EXPECT_THAT(std::vector<std::string>(secondLevel, walked.end()),
                UnorderedElementsAreArray(level2));
}

TEST(GetSubDirectories2016, shouldDropAFolderThatVanishesWhileItIsWalked) {
    if (test::UnderWine()) {
        GTEST_SKIP() << "a folder wine lists cannot be deleted meanwhile; one Windows lists can";
    }
    TemporaryFolder root;
    MakeExample(root);
    const std::vector<Branch> branches = ExampleBranches(root);
    ScriptedDesktop desktop;
    // The fourth yield comes when the first subfolder of A has been opened.
    AtYield(desktop, 4, [&] { test::RemoveAll(root / branches[0].folder); });
    EXPECT_THAT(Walk(root, {"A/"}, desktop),
                ElementsAre("A/", branches[1].folder, branches[1].child));
    EXPECT_THAT(desktop.boxes, IsEmpty());
}

TEST(GetSubDirectories2016, shouldRemoveTheFirstEntryEqualToAFailedFolder) {
    if (test::UnderWine()) {
        GTEST_SKIP() << "a folder wine lists cannot be deleted meanwhile; one Windows lists can";
    }
    TemporaryFolder root;
    test::MakeTree(root.Path(), {"A/", "B/"});
    ScriptedDesktop desktop;
    // B goes while its second entry is being opened; the first entry of B is what leaves.
    AtYield(desktop, 3, [&] { test::RemoveAll(root / "B"); });
    EXPECT_THAT(Walk(root, {"B/", "A/", "B/"}, desktop), ElementsAre("A/", "B/"));
}

struct ReportCase {
    const char* what;
    int failingYield;
    int label;
    friend void PrintTo(const ReportCase& reportCase, std::ostream* out) {
        *out << reportCase.what;
    }
};

class GetSubDirectories2016Report : public ::testing::TestWithParam<ReportCase> {};

TEST_P(GetSubDirectories2016Report, shouldReportUnderItsOwnLabelAndGoOn) {
    TemporaryFolder root;
    MakeExample(root);
    ScriptedDesktop desktop;
    AtYield(desktop, GetParam().failingYield, [] { throw Failure("Device I/O error"); });
    EXPECT_THAT(Walk(root, {"A/"}, desktop), testing::SizeIs(5));
    ASSERT_EQ(desktop.boxes.size(), 1U);
    EXPECT_EQ(desktop.boxes[0].title, QStringLiteral("Application Error"));
    EXPECT_EQ(desktop.boxes[0].icon, Desktop::Icon::Exclamation);
    EXPECT_EQ(desktop.boxes[0].text,
              ErrorReportText(kLocation, GetParam().label, QStringLiteral("Device I/O error"),
                              SupportAddress()));
}

// Yields come in this order: A examined; its two subfolders; the first of them examined and
// its subfolder; the second and its subfolder; D and E examined; the final passes.
const ReportCase kReportCases[] = {
    {"yield for a folder examined", 1, 114},   {"yield for a subfolder listed", 3, 120},
    {"yield of a deeper level", 5, 120},       {"yield of the final pass", 10, 156},
    {"yield of the last final pass", 15, 156},
};

INSTANTIATE_TEST_SUITE_P(Steps, GetSubDirectories2016Report, ::testing::ValuesIn(kReportCases),
                         test::NameFromWhat());

TEST(GetSubDirectories2016, shouldStillAppendAFolderWhoseLastTestFailed) {
    TemporaryFolder root;
    MakeExample(root);
    const std::vector<Branch> branches = ExampleBranches(root);
    ScriptedDesktop desktop;
    // The twelfth yield is the top-level final pass reaching the first subfolder of A.
    AtYield(desktop, 12, [&] { test::RemoveAll(root / branches[0].folder); });
    // A failed test counts as passed: the vanished folder is still appended; its child, which
    // no longer is a folder, is not.
    EXPECT_THAT(Walk(root, {"A/"}, desktop),
                ElementsAre("A/", branches[0].folder, branches[1].folder, branches[1].child));
    ASSERT_EQ(desktop.boxes.size(), 1U);
    EXPECT_EQ(desktop.boxes[0].text,
              ErrorReportText(kLocation, 158, QStringLiteral("Path not found"), SupportAddress()));
}

}  // namespace
}  // namespace tabulon
