// Which dropped data the list takes: local paths from a URI list, in the source's order.
#include "filelist/dropped_paths.h"

#include <gtest/gtest.h>

#include "support/qt_printers.h"

namespace tabulon {
namespace {

TEST(LocalFilePaths, shouldFindNoPathsInPlainText) {
    QMimeData data;
    data.setText(QStringLiteral("/data/a.csv"));
    EXPECT_TRUE(LocalFilePaths(data).paths.isEmpty());
}

}  // namespace
}  // namespace tabulon
