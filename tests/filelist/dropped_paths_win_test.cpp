// Which dropped data the list takes on Windows: drive-letter paths, and network paths, which a
// file URL names by its host.
#include <gtest/gtest.h>

#include "filelist/dropped.h"
#include "support/qt_printers.h"

namespace tabulon {
namespace {

using test::DroppedUrls;

TEST(LocalFilePaths, shouldTakeDrivePathsWithBackslashesInTheSourcesOrder) {
    EXPECT_EQ(DroppedUrls({"file:///D:/data/b.csv", "file:///C:/my%20folder", "file:///D:/a.csv"}),
              QStringList({QStringLiteral(R"(D:\data\b.csv)"), QStringLiteral(R"(C:\my folder)"),
                           QStringLiteral(R"(D:\a.csv)")}));
    EXPECT_EQ(DroppedUrls({"file://localhost/C:/data/%D0%B4.csv"}),
              QStringList({QStringLiteral("C:\\data\\\u0434.csv")}));
}

TEST(LocalFilePaths, shouldTakeAShareOfAnotherComputerAsANetworkPath) {
    EXPECT_EQ(DroppedUrls({"https://example.com/a.csv", "file://fileserver/share/b.csv",
                           "sftp://host/c.csv", "file:///C:/data/d.csv"}),
              QStringList({QStringLiteral(R"(\\fileserver\share\b.csv)"),
                           QStringLiteral(R"(C:\data\d.csv)")}));
}

}  // namespace
}  // namespace tabulon
