// The longest path the wide calls take whole.
#include <gtest/gtest.h>

#include "platform/system_path.h"
#include "support/failure_of.h"
#include "support/qt_printers.h"

namespace tabulon {
namespace {

TEST(RequireWholePathLength, shouldTakeWhatTheWideCallsTakeWithTheirPrefix) {
    // \\?\C:\ and the name: 7 units, and the terminating NUL makes 32,767.
    const auto path = [](qsizetype nameLength) {
        return QStringLiteral("C:\\") + QString(nameLength, QLatin1Char('a'));
    };
    EXPECT_NO_THROW(RequireWholePathLength(path(300)));
    EXPECT_NO_THROW(RequireWholePathLength(path(32759)));
    EXPECT_EQ(test::FailureOf([&] { RequireWholePathLength(path(32760)); }),
              "Bad file name or number");
}

}  // namespace
}  // namespace tabulon
