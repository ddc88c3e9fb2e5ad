// Listing the files of a folder that another user may not read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "folders/folder_queries.h"
#include "support/file_tree.h"
#include "support/other_user.h"
#include "support/temporary_folder.h"

namespace tabulon {
namespace {

using test::PathText;
using test::TemporaryFolder;

// A file whose mode is 0000 is still listed: the listing reads only the folder's entries, so the
// file's own permissions do not matter, even for a user who may not open it.
TEST(ListFilesByPattern, shouldListAFileEvenWhenItMayNotBeRead) {
    TemporaryFolder root;
    test::OpenToOtherUser(root.Path());
    test::MakeTree(root.Path(), {"secret.csv", "open.csv"});
    ::chmod((root / "secret.csv").c_str(), 0000);
    // The listing runs as the other user, for whom secret.csv grants nothing; only the fixture
    // folder is opened to that user.
    const std::string listed = test::RunAsOtherUser([&] {
        const FileNameArray names =
            ListFilesByPattern(PathText(root.Path()), QStringLiteral("*.csv"));
        std::string joined;
        // Names sit at indices 1 through UpperBound. The order follows the folder's listing, so
        // either order is accepted.
        for (int index = 1; index <= names.UpperBound(); ++index) {
            joined += names.At(index).toStdString() + " ";
        }
        return joined;
    });
    EXPECT_THAT(listed, ::testing::AnyOf("secret.csv open.csv ", "open.csv secret.csv "));
}

}  // namespace
}  // namespace tabulon
