// Reading a folder's entries on POSIX, where links and FIFOs stand among them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "platform/folder_reader.h"
#include "support/file_tree.h"
#include "support/folder_entries.h"
#include "support/temporary_folder.h"

namespace tabulon {
namespace {

using test::IdentityOf;
using test::ReadAll;
using test::TemporaryFolder;

TEST(FolderReader, shouldTellFoldersAndLinksToFoldersFromTheRest) {
    TemporaryFolder root;
    test::MakeTree(root.Path(), {"top/sub/", "top/file.csv", "elsewhere/"});
    std::filesystem::create_directory_symlink("../elsewhere", root / "top/link");
    std::filesystem::create_symlink("absent", root / "top/dangling");
    ASSERT_EQ(::mkfifo((root / "top/fifo").c_str(), 0600), 0);

    const auto entries = ReadAll(root / "top");
    ASSERT_EQ(entries.size(), 5U);  // no "." and no ".."
    EXPECT_TRUE(entries.at("sub").isFolder);
    EXPECT_TRUE(entries.at("link").isFolder);
    EXPECT_FALSE(entries.at("file.csv").isFolder);
    EXPECT_FALSE(entries.at("dangling").isFolder);
    EXPECT_FALSE(entries.at("fifo").isFolder);
    // A link is the folder it leads to, whichever way that folder is reached.
    EXPECT_EQ(entries.at("sub").id, IdentityOf(root / "top/sub"));
    EXPECT_EQ(entries.at("link").id, IdentityOf(root / "elsewhere"));
    EXPECT_EQ(IdentityOf(root / "top/link/"), IdentityOf(root / "elsewhere"));
    EXPECT_FALSE(entries.at("sub").id == entries.at("link").id);
}

}  // namespace
}  // namespace tabulon
