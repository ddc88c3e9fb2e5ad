// Reading a folder's entries: which are folders, and which folder each one really is.
#include "platform/folder_reader.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/failure_of.h"
#include "support/file_tree.h"
#include "support/folder_entries.h"
#include "support/temporary_folder.h"

namespace tabulon {
namespace {

using test::PathText;
using test::ReadAll;
using test::TemporaryFolder;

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
