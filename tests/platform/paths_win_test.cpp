// Path texts in the Windows style by default, and existence through the wide calls: names in
// any script, drive roots and paths past MAX_PATH (260 characters).
#include <gtest/gtest.h>

#include "platform/paths.h"
#include "support/file_tree.h"
#include "support/qt_printers.h"
#include "support/script_samples.h"
#include "support/temporary_folder.h"
#include "support/windows_files.h"

namespace tabulon {
namespace {

using test::PathText;

// Called with no style, these functions use the Windows style here. A drive root keeps its
// backslash, and a share path loses only its file name.
TEST(PathStyle, shouldTakeDriveAndNetworkPathsApartByDefault) {
    EXPECT_EQ(FileNameOf(QStringLiteral(R"(C:\data\a.csv)")), QStringLiteral("a.csv"));
    EXPECT_EQ(FolderOf(QStringLiteral(R"(C:\a.csv)")), QStringLiteral(R"(C:\)"));
    EXPECT_EQ(FolderOf(QStringLiteral(R"(\\server\share\a.csv)")),
              QStringLiteral(R"(\\server\share)"));
    EXPECT_EQ(JoinPath(QStringLiteral(R"(C:\)"), QStringLiteral("a.csv")),
              QStringLiteral(R"(C:\a.csv)"));
}

// Each script sample names a file in the temporary folder, and every name must be found. Five
// nested folders with 60-character names make a path longer than 300 characters, past MAX_PATH.
// That path must still be found, while a missing file under it must not.
TEST(PathExists, shouldSeeNamesInEveryScriptDriveRootsAndLongPaths) {
    test::TemporaryFolder folder;
    for (const test::ScriptSample& sample : test::kScriptSamples) {
        const std::string path = folder / (std::string(sample.text) + ".csv");
        test::WriteBytes(path, "x");
        EXPECT_TRUE(PathExists(PathText(path))) << sample.what;
    }
    EXPECT_TRUE(PathExists(QStringLiteral(R"(C:\)")));
    const std::string deep = test::MakeDeepFolders(folder.Path(), std::string(60, 'n'), 5);
    ASSERT_GT(deep.size(), 300U);
    EXPECT_TRUE(PathExists(PathText(deep)));
    EXPECT_FALSE(PathExists(PathText(deep + R"(\gone.csv)")));
}

}  // namespace
}  // namespace tabulon
