// Replacing a file through symbolic links in folders that others can write to: a link that
// someone else planted there must not send the result over a file of the user's.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/regular_file.h"
#include "support/case_name.h"
#include "support/failure_of.h"
#include "support/temporary_folder.h"

namespace tabulon {
namespace {

using test::FailureOf;
using test::ReadBytes;
using test::TemporaryFolder;
using test::WriteBytes;

// Owners other than the user running the tests (root): one that owns the shared folder, one
// that does not.
const uid_t kMe = ::geteuid();
constexpr uid_t kFolderOwner = 65534;
constexpr uid_t kStranger = 65533;

constexpr mode_t kSticky = S_ISVTX;
constexpr mode_t kOpenToAll = kSticky | 0777;

void Write(const std::string& path, const std::string& text) {
    Pacer pacer;
    ReplaceFile(
        path, text.size(), [&](ByteSink& sink) { sink.WriteAt(0, text); }, pacer);
}

bool IsLink(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

std::string Refusal(const std::string& link) {
    return link +
           " is a symbolic link in a folder others can write to, and neither you nor the "
           "folder's owner owns it.";
}

// The names of `links` in `folder`, as ListNames gives them.
std::string NamesIn(const std::string& folder, const std::vector<std::string>& links) {
    std::string names;
    for (const std::string& link : links) {
        if (link.starts_with(folder)) {
            names += (names.empty() ? "" : " ") + link.substr(folder.size());
        }
    }
    return names;
}

// One link of a chain: in the shared folder or in a private one, owned by `owner`.
struct Hop {
    bool shared;
    uid_t owner;
};

enum class Outcome { WrittenThrough, Refused, LinkReplaced };

struct LinkCase {
    std::string what;
    mode_t sharedMode;
    uid_t sharedOwner;
    // The first link is the path written; each leads to the next, the last to the victim.
    std::vector<Hop> hops;
    Outcome outcome;
    // With Refused: the link named, as the chain reaches it.
    std::string refusedLink = {};
    bool dangling = false;  // the last link leads to a file that is not there

    friend void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.what; }
};

class ReplaceFileThroughLinks : public ::testing::TestWithParam<LinkCase> {};

TEST_P(ReplaceFileThroughLinks, shouldFollowOnlyLinksThatTheKernelsRuleWouldFollow) {
    const LinkCase& c = GetParam();
    if (kMe != 0) {
        GTEST_SKIP() << "only root can give a link to another user";
    }
    TemporaryFolder root;
    for (const char* folder : {"shared", "private", "elsewhere"}) {
        ASSERT_EQ(::mkdir((root / folder).c_str(), 0755), 0);
    }
    ASSERT_EQ(::chown((root / "shared").c_str(), c.sharedOwner, 0), 0);
    ASSERT_EQ(::chmod((root / "shared").c_str(), c.sharedMode), 0);
    const std::string victim = root / "elsewhere/victim.txt";
    WriteBytes(victim, "the victim");

    // Each link but the last leads on with a relative path, the last with an absolute one.
    std::vector<std::string> links;
    for (std::size_t i = 0; i < c.hops.size(); ++i) {
        links.push_back(std::string(c.hops[i].shared ? "shared" : "private") + "/hop" +
                        std::to_string(i) + ".csv");
    }
    for (std::size_t i = 0; i < links.size(); ++i) {
        const std::string leadsTo = i + 1 < links.size() ? "../" + links[i + 1]
                                    : c.dangling         ? root / "elsewhere/absent.txt"
                                                         : victim;
        const std::string link = root / links[i];
        ASSERT_EQ(::symlink(leadsTo.c_str(), link.c_str()), 0);
        ASSERT_EQ(::lchown(link.c_str(), c.hops[i].owner, 0), 0);
    }
    const std::string written = root / links.front();

    const std::string failure = FailureOf([&] { Write(written, "the result"); });

    switch (c.outcome) {
        case Outcome::WrittenThrough:
            EXPECT_EQ(failure, "");
            EXPECT_EQ(ReadBytes(victim), "the result");
            EXPECT_TRUE(IsLink(written));
            break;
        case Outcome::Refused:
            EXPECT_EQ(failure, Refusal(root / c.refusedLink));
            EXPECT_EQ(ReadBytes(victim), "the victim");
            for (const std::string& link : links) {
                EXPECT_TRUE(IsLink(root / link)) << link;
            }
            break;
        case Outcome::LinkReplaced:
            EXPECT_EQ(failure, "");
            EXPECT_FALSE(IsLink(written));
            EXPECT_EQ(ReadBytes(written), "the result");
            EXPECT_EQ(ReadBytes(victim), "the victim");
            break;
    }
    // No temporary file is left anywhere.
    EXPECT_EQ(test::ListNames(root / "shared"), NamesIn("shared/", links));
    EXPECT_EQ(test::ListNames(root / "private"), NamesIn("private/", links));
    EXPECT_EQ(test::ListNames(root / "elsewhere"), "victim.txt");
}

INSTANTIATE_TEST_SUITE_P(
    OneLink, ReplaceFileThroughLinks,
    ::testing::Values(
        LinkCase{"my own link in a folder open to all",
                 kOpenToAll,
                 kFolderOwner,
                 {{true, kMe}},
                 Outcome::WrittenThrough},
        LinkCase{"the folder owner's link in a folder open to all",
                 kOpenToAll,
                 kFolderOwner,
                 {{true, kFolderOwner}},
                 Outcome::WrittenThrough},
        LinkCase{"a stranger's link in a folder open to all",
                 kOpenToAll,
                 kFolderOwner,
                 {{true, kStranger}},
                 Outcome::Refused,
                 "shared/hop0.csv"},
        LinkCase{"a stranger's link in my own folder open to all",
                 kOpenToAll,
                 kMe,
                 {{true, kStranger}},
                 Outcome::Refused,
                 "shared/hop0.csv"},
        LinkCase{"a stranger's link in a world-writable folder without the sticky bit",
                 0777,
                 kFolderOwner,
                 {{true, kStranger}},
                 Outcome::WrittenThrough},
        LinkCase{"a stranger's link in a sticky folder that only its group may write to",
                 kSticky | 0775,
                 kFolderOwner,
                 {{true, kStranger}},
                 Outcome::WrittenThrough},
        LinkCase{"a stranger's link that leads nowhere in a folder open to all",
                 kOpenToAll,
                 kFolderOwner,
                 {{true, kStranger}},
                 Outcome::LinkReplaced,
                 {},
                 true}),
    test::NameFromWhat());

INSTANTIATE_TEST_SUITE_P(
    Chain, ReplaceFileThroughLinks,
    ::testing::Values(LinkCase{"my link to a stranger's link in a folder open to all",
                               kOpenToAll,
                               kFolderOwner,
                               {{false, kMe}, {true, kStranger}},
                               Outcome::Refused,
                               "private/../shared/hop1.csv"},
                      LinkCase{"my link in a folder open to all to a stranger's link in mine",
                               kOpenToAll,
                               kFolderOwner,
                               {{true, kMe}, {false, kStranger}, {true, kFolderOwner}},
                               Outcome::WrittenThrough},
                      LinkCase{"links that lead nowhere through a stranger's link",
                               kOpenToAll,
                               kFolderOwner,
                               {{false, kMe}, {true, kStranger}},
                               Outcome::LinkReplaced,
                               {},
                               true}),
    test::NameFromWhat());

}  // namespace
}  // namespace tabulon
