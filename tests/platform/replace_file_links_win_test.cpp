// Replacing a file through symbolic links and junctions in folders that others may add files
// to: a link that another account planted there must not send the result over a file of the
// user's.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_status.h"
#include "platform/regular_file.h"
#include "support/case_name.h"
#include "support/failure_of.h"
#include "support/temporary_folder.h"
#include "support/under_wine.h"
#include "support/windows_files.h"
#include "support/windows_links.h"

namespace tabulon {
namespace {

using test::FailureOf;
using test::ReadBytes;
using test::TemporaryFolder;
using test::WriteBytes;

// Replaces the file through ReplaceFile, which is given the final size up front and a writer that
// puts the whole text at offset 0. Any failure is read back through FailureOf.
void Write(const std::string& path, const std::string& text) {
    Pacer pacer;
    ReplaceFile(
        path, text.size(), [&](ByteSink& sink) { sink.WriteAt(0, text); }, pacer);
}

bool IsLink(const std::string& path) {
    const int attributes = test::AttributesOf(path);
    // Symbolic links and junctions are both reparse points, so this one bit covers either kind. A
    // result of -1 means the attributes could not be read, and that counts as no link.
    return attributes != -1 && (attributes & attribute::kReparsePoint) != 0;
}

// Me is the account running the test. Guests is the other account, which gets ownership through
// GiveToGuests.
enum class Owner { Me, Guests };
enum class Kind { SymbolicLink, Junction };
enum class Outcome { WrittenThrough, Refused, LinkReplaced };

// One link of a chain: in the shared folder or in a private one.
struct Hop {
    bool shared;
    Owner owner;
    // A junction always leads to the victim's folder, whatever its place in the chain.
    Kind kind = Kind::SymbolicLink;
};

struct LinkCase {
    std::string what;
    // When false, the shared folder is left as create_directory made it, with no extra rights
    // granted to others.
    bool sharedOpenToEveryone;
    Owner sharedOwner;
    // The first link is the path written; each leads to the next, the last to the victim (a
    // junction to the victim's folder).
    std::vector<Hop> hops;
    Outcome outcome;
    // With Refused: the link named, as the chain reaches it, and the words for its kind.
    std::string refusedLink = {};
    // The kind named in the refusal message. Junction cases set it to "junction".
    std::string refusedKind = "symbolic link";
    // Only read when the last hop is a symbolic link, because junctions ignore it.
    bool dangling = false;  // the last link leads to a file that is not there

    friend void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.what; }
};

class ReplaceFileThroughLinks : public ::testing::TestWithParam<LinkCase> {};

TEST_P(ReplaceFileThroughLinks, shouldFollowOnlyLinksThatItsOwnerMayBeTrustedWith) {
    const LinkCase& c = GetParam();
    // Without real links, every outcome below would be meaningless, so the whole test is skipped.
    if (test::UnderWine()) {
        GTEST_SKIP() << "wine makes no symbolic links or junctions (CreateSymbolicLinkW does "
                        "nothing, FSCTL_SET_REPARSE_POINT is not supported)";
    }
    TemporaryFolder root;
    for (const char* folder : {"shared", "private", "elsewhere"}) {
        std::filesystem::create_directory(test::FileSystemPath(root / folder));
    }
    if (c.sharedOpenToEveryone) {
        ASSERT_EQ(test::OpenToEveryone(root / "shared"), "");
    }
    const std::string victim = root / "elsewhere/victim.txt";
    WriteBytes(victim, "the victim");

    std::vector<std::string> links;
    for (std::size_t i = 0; i < c.hops.size(); ++i) {
        // links holds full paths, so later steps use them directly.
        links.push_back(root / (std::string(c.hops[i].shared ? "shared" : "private") + "/hop" +
                                std::to_string(i) + ".csv"));
    }
    // Each link but the last leads on with a relative path, the last with an absolute one.
    for (std::size_t i = 0; i < links.size(); ++i) {
        const Hop& hop = c.hops[i];
        // Example: for hops {private, shared}, link 0 is root/private/hop0.csv and leads to
        // ..\shared\hop1.csv, which resolves from private back into shared. Link 1 leads to the
        // absolute victim path.
        const std::string made =
            hop.kind == Kind::Junction
                ? test::MakeJunction(links[i], root / "elsewhere")
                : test::MakeSymbolicLink(
                      links[i], i + 1 < links.size()
                                    ? test::NativeSeparators(
                                          "../" + links[i + 1].substr(root.Path().size() + 1))
                                : c.dangling ? root / "elsewhere/absent.txt"
                                             : victim);
        // MakeJunction, MakeSymbolicLink and GiveToGuests all return an error text, and an empty
        // text means success. Missing privileges skip the test rather than fail it.
        if (!made.empty()) {
            GTEST_SKIP() << "this account may not make links here: " << made;
        }
        if (hop.owner == Owner::Guests) {
            const std::string given = test::GiveToGuests(links[i]);
            if (!given.empty()) {
                GTEST_SKIP() << "only an administrator may give a link to another account: "
                             << given;
            }
        }
    }
    // The shared folder is handed to Guests last, after every link in it exists. Unlike giving
    // away a link, a failure here fails the test.
    if (c.sharedOwner == Owner::Guests) {
        ASSERT_EQ(test::GiveToGuests(root / "shared"), "");
    }
    // The write enters the chain at its first hop.
    const std::string& written = links.front();

    const std::string failure = FailureOf([&] { Write(written, "the result"); });

    // WrittenThrough: the chain was followed and the first link survives. Refused: the victim is
    // unchanged and every link survives. LinkReplaced: a dangling link is replaced by a regular
    // file rather than followed to the absent target.
    switch (c.outcome) {
        case Outcome::WrittenThrough:
            EXPECT_EQ(failure, "");
            EXPECT_EQ(ReadBytes(victim), "the result");
            EXPECT_TRUE(IsLink(written));
            break;
        case Outcome::Refused:
            // The link is named as the chain reaches it, without normalising, so a relative target
            // is appended to the folder of the hop before it, as in "private/../shared/hop1.csv".
            EXPECT_EQ(failure, root / c.refusedLink + " is a " + c.refusedKind +
                                   " in a folder others can write to, and neither you nor "
                                   "the folder's owner owns it.");
            EXPECT_EQ(ReadBytes(victim), "the victim");
            for (const std::string& link : links) {
                EXPECT_TRUE(IsLink(link)) << link;
            }
            break;
        case Outcome::LinkReplaced:
            EXPECT_EQ(failure, "");
            EXPECT_FALSE(IsLink(written));
            EXPECT_EQ(ReadBytes(written), "the result");
            EXPECT_EQ(ReadBytes(victim), "the victim");
            break;
    }
    // Only victim.txt may remain, so no temporary file and no absent.txt from a dangling case is
    // left there.
    EXPECT_EQ(test::ListNames(root / "elsewhere"), "victim.txt");
}

INSTANTIATE_TEST_SUITE_P(
    OneLink, ReplaceFileThroughLinks,
    ::testing::Values(LinkCase{"my own link in a folder open to everyone",
                               true,
                               Owner::Guests,
                               {{true, Owner::Me}},
                               Outcome::WrittenThrough},
                      LinkCase{"the folder owner's link in a folder open to everyone",
                               true,
                               Owner::Guests,
                               {{true, Owner::Guests}},
                               Outcome::WrittenThrough},
                      LinkCase{"another account's link in a folder open to everyone",
                               true,
                               Owner::Me,
                               {{true, Owner::Guests}},
                               Outcome::Refused,
                               "shared/hop0.csv"},
                      LinkCase{"another account's junction in a folder open to everyone",
                               true,
                               Owner::Me,
                               {{true, Owner::Guests, Kind::Junction}},
                               Outcome::Refused,
                               "shared/hop0.csv",
                               "junction"},
                      LinkCase{"another account's link in a folder only I may add to",
                               false,
                               Owner::Me,
                               {{true, Owner::Guests}},
                               Outcome::WrittenThrough},
                      LinkCase{
                          "another account's link that leads nowhere in a folder open to everyone",
                          true,
                          Owner::Me,
                          {{true, Owner::Guests}},
                          Outcome::LinkReplaced,
                          {},
                          {},
                          true}),
    test::NameFromWhat());

// The refusal reaches the second hop even though the first link is mine and sits in a private
// folder.
INSTANTIATE_TEST_SUITE_P(Chain, ReplaceFileThroughLinks,
                         ::testing::Values(LinkCase{
                             "my link to another account's link in a folder open to everyone",
                             true,
                             Owner::Me,
                             {{false, Owner::Me}, {true, Owner::Guests}},
                             Outcome::Refused,
                             "private/../shared/hop1.csv"}),
                         test::NameFromWhat());

}  // namespace
}  // namespace tabulon
