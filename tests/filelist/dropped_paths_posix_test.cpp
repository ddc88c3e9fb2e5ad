// Which dropped data the list takes on POSIX: paths from the root, no other computers, and
// bytes that are no text in the locale.
#include <gtest/gtest.h>

#include "filelist/dropped.h"
#include "support/qt_printers.h"

namespace tabulon {
namespace {

using test::Dropped;
using test::DroppedUrls;

TEST(LocalFilePaths, shouldTakeLocalFilesAndFoldersInTheSourcesOrder) {
    EXPECT_EQ(DroppedUrls({"file:///data/b.csv", "file:///data/my%20folder", "file:///data/a.csv"}),
              QStringList({QStringLiteral("/data/b.csv"), QStringLiteral("/data/my folder"),
                           QStringLiteral("/data/a.csv")}));
    EXPECT_EQ(DroppedUrls({"file://localhost/data/%D0%B4.csv"}),
              QStringList({QStringLiteral("/data/\u0434.csv")}));
}

TEST(LocalFilePaths, shouldLeaveOutAddressesOfOtherComputersAndOtherSchemes) {
    EXPECT_EQ(DroppedUrls({"https://example.com/a.csv", "file://fileserver/share/b.csv",
                           "sftp://host/c.csv", "file:///data/d.csv"}),
              QStringList({QStringLiteral("/data/d.csv")}));
    EXPECT_TRUE(DroppedUrls({"https://example.com/a.csv"}).isEmpty());
}

// A URI carries any bytes; those that are no text would open another file, or none.
TEST(LocalFilePaths, shouldLeaveOutNamesThatDoNotDecodeAndTellThemEscaped) {
    const NamedFiles named =
        Dropped({"file:///data/a%FF.csv", "file:///data/b.csv", "file:///data/%EF%BF%BD.csv"});
    // U+FFFD written in UTF-8 is a character like any other.
    EXPECT_EQ(named.paths,
              QStringList({QStringLiteral("/data/b.csv"), QStringLiteral("/data/\uFFFD.csv")}));
    EXPECT_EQ(named.unreadableNames, QStringList({QStringLiteral("/data/a\\xff.csv")}));
}

}  // namespace
}  // namespace tabulon
