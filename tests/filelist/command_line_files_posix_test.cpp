// Files named on the command line, where a POSIX link decides which ".." may go.
#include <gtest/gtest.h>

#include <filesystem>

#include "filelist/command_line_files.h"
#include "support/file_tree.h"
#include "support/qt_printers.h"
#include "support/temporary_folder.h"

namespace tabulon {
namespace {

// The real file system decides which ".." may go: a real folder's, never a link's.
TEST(CommandLineFiles, shouldDropDotsOnlyAfterRealFolders) {
    test::TemporaryFolder folder;
    test::MakeTree(folder.Path(), {"forty/", "deep/inner/", "a.csv", "deep/a.csv"});
    std::filesystem::create_directory_symlink(folder / "deep/inner", folder / "link");
    const QString root = test::PathText(folder.Path());
    const NamedFiles named =
        CommandLineFiles({"./forty/../a.csv", "link/../a.csv", "a.csv/../a.csv"}, root);
    EXPECT_EQ(named.paths,
              QStringList({root + QStringLiteral("/a.csv"), root + QStringLiteral("/link/../a.csv"),
                           root + QStringLiteral("/a.csv/../a.csv")}));
}

// Bytes that are no UTF-8, the narrow code page here, name no file any text could open again.
TEST(CommandLineFiles, shouldLeaveOutNamesThatDoNotDecodeAndTellThemEscaped) {
    const NamedFiles named = CommandLineFiles(
        {"a\xff.csv", "b.csv", "/d/\xc3(\x01.csv", "c\xef\xbf\xbd.csv"}, QStringLiteral("/w"),
        PathStyle::Posix, [](const QString&) { return true; });
    // U+FFFD written in UTF-8 is a character like any other.
    EXPECT_EQ(named.paths,
              QStringList({QStringLiteral("/w/b.csv"), QStringLiteral("/w/c\uFFFD.csv")}));
    EXPECT_EQ(named.unreadableNames,
              QStringList({QStringLiteral("a\\xff.csv"), QStringLiteral("/d/\\xc3(\\x01.csv")}));
}

}  // namespace
}  // namespace tabulon
