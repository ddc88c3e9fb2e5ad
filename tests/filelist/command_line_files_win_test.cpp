// Files named on the command line on Windows: drive-letter and network paths with backslashes,
// where the real file system decides which ".." may go.
#include <gtest/gtest.h>

#include "filelist/command_line_files.h"
#include "support/file_tree.h"
#include "support/qt_printers.h"
#include "support/temporary_folder.h"

namespace tabulon {
namespace {

TEST(CommandLineFiles, shouldTidyDrivePathsAndDropDotsOnlyAfterRealFolders) {
    test::TemporaryFolder folder;
    test::MakeTree(folder.Path(), {"forty/", "deep/inner/", "a.csv"});
    const QString root = test::PathText(folder.Path());
    const NamedFiles named =
        CommandLineFiles({R"(forty\..\a.csv)", R"(deep\\inner\..\..\a.csv)", R"(a.csv\..\a.csv)",
                          R"(missing\..\a.csv)", (folder / R"(forty\.\..\a.csv)").c_str()},
                         root);
    const QString a = root + QStringLiteral(R"(\a.csv)");
    EXPECT_EQ(named.paths, QStringList({a, a, root + QStringLiteral(R"(\a.csv\..\a.csv)"),
                                        root + QStringLiteral(R"(\missing\..\a.csv)"), a}));
}

TEST(CommandLineFiles, shouldKeepANetworkPathWhoseShareCannotBeReached) {
    const NamedFiles named =
        CommandLineFiles({R"(\\nowhere.invalid\\share\x\..\y.csv)"}, QStringLiteral(R"(C:\Work)"));
    // The leading pair stays; ".." stays after a folder that is not known to be plain.
    EXPECT_EQ(named.paths, QStringList({QStringLiteral(R"(\\nowhere.invalid\share\x\..\y.csv)")}));
}

}  // namespace
}  // namespace tabulon
