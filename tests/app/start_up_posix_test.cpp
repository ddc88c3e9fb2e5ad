// The Desktop folder as POSIX desktops keep it: below the home folder.
#include <gtest/gtest.h>

#include "app/start_up.h"
#include "support/qt_printers.h"
#include "support/temporary_folder.h"

namespace tabulon {
namespace {

// The config folder points into the empty temporary home, so no user-dirs entry there can move the
// Desktop and the default below HOME applies.
TEST(DesktopFolderPath, shouldNameTheDesktopBelowHomeWithATrailingSeparator) {
    test::TemporaryFolder home;
    const QByteArray savedHome = qgetenv("HOME");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QByteArray::fromStdString(home.Path()));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home / "config"));
    const QString desktop = DesktopFolderPath();
    qputenv("HOME", savedHome);
    // qgetenv gives a null array for an unset variable, so one that was unset before the test is
    // unset again rather than set to empty.
    savedConfig.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", savedConfig);
    EXPECT_EQ(desktop, QString::fromStdString(home / "Desktop/"));
}

}  // namespace
}  // namespace tabulon
