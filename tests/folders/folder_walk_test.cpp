// The level-by-level folder walk on real trees: order, what it leaves out, links that lead back,
// folders that vanish or close meanwhile, and what it reports.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "folders/folder_queries.h"
#include "platform/error_report.h"
#include "platform/failure.h"
#include "support/case_name.h"
#include "support/file_tree.h"
#include "support/other_user.h"
#include "support/script_samples.h"
#include "support/scripted_desktop.h"
#include "support/temporary_folder.h"

namespace tabulon {
namespace {

using test::PathText;
using test::ScriptedDesktop;
using test::TemporaryFolder;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using ::testing::UnorderedElementsAreArray;

const QString kLocation = QStringLiteral("in Pellmark2021/08/31.AddFolder.GetSubDirectories2016 ");

// Walks `entries` (below `root`) and gives the list afterwards, relative to `root`.
std::vector<std::string> Walk(const TemporaryFolder& root, const std::vector<std::string>& entries,
                              ScriptedDesktop& desktop) {
    QStringList folders;
    for (const std::string& entry : entries) {
        folders.append(PathText(root / entry));
    }
    GetSubDirectories2016(folders, true, desktop);
    return test::RelativeTo(root.Path(), folders);
}

std::vector<std::string> Walk(const TemporaryFolder& root,
                              const std::vector<std::string>& entries) {
    ScriptedDesktop desktop;
    return Walk(root, entries, desktop);
}

// The example tree: A holds B and C; B holds D; C holds E.
void MakeExample(const TemporaryFolder& root) { test::MakeTree(root.Path(), {"A/B/D/", "A/C/E/"}); }

// Runs `action` at the `yield`th yield, standing in for what happens meanwhile.
void AtYield(ScriptedDesktop& desktop, int yield, std::function<void()> action) {
    desktop.onYield = [&desktop, yield, action = std::move(action)] {
        if (desktop.yields == yield) {
            action();
        }
    };
}

// The walked list and the number of boxes shown, in one text a child process can hand back.
std::string Summary(const std::vector<std::string>& walked, const ScriptedDesktop& desktop) {
    std::string summary;
    for (const std::string& folder : walked) {
        summary += folder + " ";
    }
    return summary + std::to_string(desktop.boxes.size()) + " boxes";
}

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
                                    "top/bad\xff/inner/",     // does not decode
                                    "top/what?/inner/",
                                    "top/tab\t/inner/",
                                });
    EXPECT_THAT(Walk(root, {"top/"}), ElementsAre("top/", "top/plain/", "top/plain/inner/"));
}

TEST(GetSubDirectories2016, shouldWalkFoldersNamedInEveryScript) {
    TemporaryFolder root;
    std::vector<std::string> level1;
    std::vector<std::string> level2;
    for (const test::ScriptSample& sample : test::kScriptSamples) {
        level1.push_back(std::string("top/") + sample.text + "/");
        level2.push_back(level1.back() + "inner/");
        std::filesystem::create_directories(root / level2.back());
    }
    const std::vector<std::string> walked = Walk(root, {"top/"});
    ASSERT_EQ(walked.size(), 1 + level1.size() + level2.size());
    const auto secondLevel = walked.begin() + 1 + std::ssize(level1);
    EXPECT_THAT(std::vector<std::string>(walked.begin() + 1, secondLevel),
                UnorderedElementsAreArray(level1));
    EXPECT_THAT(std::vector<std::string>(secondLevel, walked.end()),
                UnorderedElementsAreArray(level2));
}

TEST(GetSubDirectories2016, shouldEndWhenALinkLeadsBackToAnAncestor) {
    TemporaryFolder root;
    MakeExample(root);
    std::filesystem::create_directory_symlink("../..", root / "A/B/D/up");
    EXPECT_THAT(Walk(root, {"A/"}), UnorderedElementsAre("A/", "A/B/", "A/C/", "A/B/D/", "A/C/E/"));
}

TEST(GetSubDirectories2016, shouldAddAFolderReachedByTwoPathsOnce) {
    TemporaryFolder root;
    MakeExample(root);
    std::filesystem::create_directory_symlink("B", root / "A/also-B");
    std::filesystem::create_directory_symlink(root / "A/B", root / "A/C/E/B-again");
    // B is found under whichever of its names the listing gives first, one level down.
    const std::vector<std::string> order = test::ListingOrder(root / "A");
    const std::string b = *std::find_if(order.begin(), order.end(), [](const std::string& name) {
        return name == "B" || name == "also-B";
    });
    EXPECT_THAT(Walk(root, {"A/"}),
                UnorderedElementsAre("A/", "A/" + b + "/", "A/C/", "A/" + b + "/D/", "A/C/E/"));
}

TEST(GetSubDirectories2016, shouldFollowALinkToAFolderOutsideTheTree) {
    TemporaryFolder root;
    test::MakeTree(root.Path(), {"A/", "elsewhere/inner/"});
    std::filesystem::create_directory_symlink("../elsewhere", root / "A/link");
    EXPECT_THAT(Walk(root, {"A/"}), ElementsAre("A/", "A/link/", "A/link/inner/"));
}

// A chain of folders of one name below `top`, made and removed through folder handles, so it
// may reach deeper than the system takes a whole path.
class DeepChain {
public:
    DeepChain(const std::string& top, std::string name, int depth)
        : top_(top), name_(std::move(name)), depth_(depth) {
        int parent = ::open(top.c_str(), O_DIRECTORY | O_RDONLY);
        for (int level = 0; level < depth_ && parent >= 0; ++level) {
            ::mkdirat(parent, name_.c_str(), 0700);
            const int child = ::openat(parent, name_.c_str(), O_DIRECTORY | O_RDONLY);
            ::close(parent);
            parent = child;
        }
        EXPECT_GE(parent, 0) << "the chain could not be made";
        ::close(parent);
    }
    ~DeepChain() { RemoveBelow(::open(top_.c_str(), O_DIRECTORY | O_RDONLY), depth_); }

    // The chain's folders, top down, relative to `top`, each ending with "/".
    std::vector<std::string> Levels() const {
        std::vector<std::string> levels;
        std::string path;
        for (int level = 0; level < depth_; ++level) {
            path += name_ + "/";
            levels.push_back(path);
        }
        return levels;
    }

private:
    void RemoveBelow(int folder, int levels) const {
        if (levels > 0) {
            RemoveBelow(::openat(folder, name_.c_str(), O_DIRECTORY | O_RDONLY), levels - 1);
            ::unlinkat(folder, name_.c_str(), AT_REMOVEDIR);
        }
        ::close(folder);
    }

    std::string top_;
    std::string name_;
    int depth_;
};

TEST(GetSubDirectories2016, shouldWalkPathsOfAnyLengthTheSystemTakes) {
    TemporaryFolder root;
    // About 500 characters: far past the 260 of older systems.
    const DeepChain chain(root.Path(), std::string(60, 'n'), 8);
    std::vector<std::string> expected = chain.Levels();
    ScriptedDesktop desktop;
    EXPECT_THAT(Walk(root, {expected.front()}, desktop), ElementsAreArray(expected));
    EXPECT_THAT(desktop.boxes, IsEmpty());
}

TEST(GetSubDirectories2016, shouldReportAPathTooLongForTheSystemAndGoOn) {
    TemporaryFolder root;
    test::MakeTree(root.Path(), {"top/", "top/other/"});
    // Folders of 200 characters until a path passes 4,096 bytes, the longest a call takes.
    const std::string name(200, 'n');
    const DeepChain chain(root / "top", name, 22);
    const std::string top = PathText(root.Path()).toStdString() + "/top/";
    std::vector<std::string> expected{"top/", "top/other/"};
    for (const std::string& level : chain.Levels()) {
        if (top.size() + level.size() >= 4096) {
            break;
        }
        expected.push_back("top/" + level);
    }
    ASSERT_LT(expected.size(), 2 + chain.Levels().size());

    ScriptedDesktop desktop;
    EXPECT_THAT(Walk(root, {"top/"}, desktop), UnorderedElementsAreArray(expected));
    ASSERT_EQ(desktop.boxes.size(), 1U);
    EXPECT_EQ(desktop.boxes[0].text,
              ErrorReportText(kLocation, 124, QStringLiteral("Bad file name or number"),
                              SupportAddress()));
}

TEST(GetSubDirectories2016, shouldDropFoldersThatCannotBeListed) {
    TemporaryFolder root;
    test::OpenToOtherUser(root.Path());
    test::MakeTree(root.Path(), {"A/open/inner/", "A/closed/inner/", "X/inner/", "C/inner/", "Y/"});
    ::chmod((root / "A/closed").c_str(), 0000);
    ::chmod((root / "X").c_str(), 0000);
    test::GiveToOtherUser(root / "Y");
    // Y gives up its permission only while the walk is under way.
    const std::string walked = test::RunAsOtherUser([&] {
        ScriptedDesktop desktop;
        desktop.onYield = [&] { ::chmod((root / "Y").c_str(), 0000); };
        return Summary(Walk(root, {"A/", "X/", "Y/", "C/"}, desktop), desktop);
    });
    EXPECT_EQ(walked, "A/ C/ A/open/ C/inner/ A/open/inner/ 0 boxes");
}

TEST(GetSubDirectories2016, shouldDropAFolderThatVanishesWhileItIsWalked) {
    TemporaryFolder root;
    MakeExample(root);
    const std::vector<Branch> branches = ExampleBranches(root);
    ScriptedDesktop desktop;
    // The fourth yield comes when the first subfolder of A has been opened.
    AtYield(desktop, 4, [&] { std::filesystem::remove_all(root / branches[0].folder); });
    EXPECT_THAT(Walk(root, {"A/"}, desktop),
                ElementsAre("A/", branches[1].folder, branches[1].child));
    EXPECT_THAT(desktop.boxes, IsEmpty());
}

TEST(GetSubDirectories2016, shouldRemoveTheFirstEntryEqualToAFailedFolder) {
    TemporaryFolder root;
    test::MakeTree(root.Path(), {"A/", "B/"});
    ScriptedDesktop desktop;
    // B goes while its second entry is being opened; the first entry of B is what leaves.
    AtYield(desktop, 3, [&] { std::filesystem::remove_all(root / "B"); });
    EXPECT_THAT(Walk(root, {"B/", "A/", "B/"}, desktop), ElementsAre("A/", "B/"));
}

TEST(GetSubDirectories2016, shouldKeepAFolderWhoseListingFailsOtherwise) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' own checks need the descriptors this test takes away";
#endif
    TemporaryFolder root;
    MakeExample(root);
    const std::string walked = test::RunInChildProcess([&] {
        // No descriptor is left, so the folder cannot be opened: "Too many files".
        const int lowestFree = ::dup(0);
        ::close(lowestFree);
        const rlimit limit{static_cast<rlim_t>(lowestFree), static_cast<rlim_t>(lowestFree)};
        ::setrlimit(RLIMIT_NOFILE, &limit);
        ScriptedDesktop desktop;
        return Summary(Walk(root, {"A/", "A/B/"}, desktop), desktop);
    });
    EXPECT_EQ(walked, "A/ A/B/ 0 boxes");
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
    AtYield(desktop, 12, [&] { std::filesystem::remove_all(root / branches[0].folder); });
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
