// The failures of the attribute query, the same on every system.
#include "platform/file_status.h"

#include <gtest/gtest.h>

#include "support/failure_of.h"
#include "support/file_tree.h"
#include "support/temporary_folder.h"

namespace tabulon {
namespace {

using test::FailureOf;
using test::PathText;
using test::TemporaryFolder;

TEST(FileAttributes, shouldNameWhatIsMissing) {
    TemporaryFolder root;
    // A missing last name gives "File not found". A missing folder, whether named with a trailing
    // separator or as a parent, gives "Path not found".
    EXPECT_EQ(FailureOf([&] { FileAttributes(PathText(root / "absent.csv")); }), "File not found");
    EXPECT_EQ(FailureOf([&] { FileAttributes(PathText(root / "absent/")); }), "Path not found");
    EXPECT_EQ(FailureOf([&] { FileAttributes(PathText(root / "absent/x.csv")); }),
              "Path not found");
    // Three UTF-16 units with a NUL in the middle are refused rather than cut down to "a".
    EXPECT_EQ(FailureOf([&] { FileAttributes(QString::fromUtf16(u"a\0b", 3)); }),
              "Bad file name or number");
}

}  // namespace
}  // namespace tabulon
