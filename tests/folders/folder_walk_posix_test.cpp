// The level-by-level folder walk where POSIX shapes the tree: links that lead back or elsewhere,
// paths past what a call takes whole, folders another user closed, and no descriptors left.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/error_report.h"
#include "support/other_user.h"
#include "walk.h"

namespace tabulon {
namespace {

using test::AtYield;
using test::kLocation;
using test::MakeExample;
using test::PathText;
using test::ScriptedDesktop;
using test::Summary;
using test::TemporaryFolder;
using test::Walk;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using ::testing::UnorderedElementsAreArray;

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

}  // namespace
}  // namespace tabulon
