// Reading a folder's entries: which are folders, and which folder each one really is.
#include "platform/folder_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "support/failure_of.h"
#include "support/file_tree.h"
#include "support/temporary_folder.h"

namespace tabulon {
namespace {

using test::PathText;
using test::TemporaryFolder;

std::map<std::string, FolderEntry> ReadAll(const std::string& folder) {
    std::map<std::string, FolderEntry> entries;
    FolderReader reader(PathText(folder));
    while (std::optional<FolderEntry> entry = reader.Next()) {
        entries[entry->name.toStdString()] = *entry;
    }
    return entries;
}

FolderId IdentityOf(const std::string& folder) { return FolderReader(PathText(folder)).Identity(); }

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

TEST(FolderReader, shouldDecodeNamesAndFailForWhatIsNoFolder) {
    TemporaryFolder root;
    test::MakeTree(root.Path(), {"caf\xc3\xa9/", "file.csv"});
    EXPECT_EQ(ReadAll(root.Path()).at("caf\xc3\xa9").name, QStringLiteral("caf\u00e9"));
    EXPECT_EQ(test::FailureOf([&] { FolderReader reader(PathText(root / "file.csv/")); }),
              "Path not found");
    EXPECT_EQ(test::FailureOf([&] { FolderReader reader(PathText(root / "absent/")); }),
              "Path not found");
}

}  // namespace
}  // namespace tabulon
