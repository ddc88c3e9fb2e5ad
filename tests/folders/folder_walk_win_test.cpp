// The level-by-level folder walk through paths past MAX_PATH (260 characters).
#include <gmock/gmock.h>

#include "support/qt_printers.h"
#include "support/windows_files.h"
#include "walk.h"

namespace tabulon {
namespace {

using test::ScriptedDesktop;
using test::TemporaryFolder;
using test::Walk;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Eight nested folders of 60 characters each: every level adds 61 with its separator, so the
// deepest relative path alone is 8 × 61 = 488 characters.
TEST(GetSubDirectories2016, shouldWalkFoldersDeeperThan260Characters) {
    TemporaryFolder root;
    const std::string name(60, 'n');
    test::MakeDeepFolders(root.Path(), name, 8);
    std::vector<std::string> expected;
    std::string level;
    for (int depth = 0; depth < 8; ++depth) {
        level += name + "/";
        expected.push_back(level);
    }
    ASSERT_GT(root.Path().size() + expected.back().size(), 500U);
    ScriptedDesktop desktop;
    // Only the top folder is given, and each level holds one folder, so the walk appends them in
    // depth order and must show no report.
    EXPECT_THAT(Walk(root, {expected.front()}, desktop), ElementsAreArray(expected));
    EXPECT_THAT(desktop.Texts(), IsEmpty());
}

}  // namespace
}  // namespace tabulon
