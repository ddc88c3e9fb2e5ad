// The listing of a folder's files by a pattern among the entries only POSIX has, and a folder
// another user closed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/wildcard_listing.h"
#include "support/failure_of.h"
#include "support/file_tree.h"
#include "support/other_user.h"
#include "support/qt_printers.h"
#include "support/temporary_folder.h"

namespace tabulon {
namespace {

using test::FailureOf;
using test::PathText;
using test::TemporaryFolder;
using ::testing::UnorderedElementsAre;

TEST(ListMatchingFiles, shouldListLinksToFilesDanglingLinksAndFifosButNoLinksToFolders) {
    TemporaryFolder root;
    test::MakeTree(root.Path(), {"a.csv", "folder.csv/"});
    std::filesystem::create_directory_symlink("folder.csv", root / "link.csv");
    std::filesystem::create_symlink("absent", root / "dangling.csv");
    std::filesystem::create_symlink("a.csv", root / "file-link.csv");
    ASSERT_EQ(::mkfifo((root / "fifo.csv").c_str(), 0600), 0);
    // What is not a folder is listed; whether it is a file to convert is the caller's question.
    EXPECT_THAT(ListMatchingFiles(PathText(root / ""), QStringLiteral("*.csv")),
                UnorderedElementsAre(QStringLiteral("a.csv"), QStringLiteral("dangling.csv"),
                                     QStringLiteral("file-link.csv"), QStringLiteral("fifo.csv")));
}

TEST(ListMatchingFiles, shouldFailWhenTheFolderCannotBeRead) {
    TemporaryFolder root;
    test::OpenToOtherUser(root.Path());
    test::MakeTree(root.Path(), {"closed/x.csv"});
    ::chmod((root / "closed").c_str(), 0000);
    EXPECT_EQ(test::RunAsOtherUser([&] {
                  return FailureOf(
                      [&] { ListMatchingFiles(PathText(root / "closed/"), QStringLiteral("*")); });
              }),
              "Permission denied");
}

}  // namespace
}  // namespace tabulon
