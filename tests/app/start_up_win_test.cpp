// The Desktop folder as the Windows shell names it.
#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include "app/start_up.h"
#include "support/qt_printers.h"

namespace tabulon {
namespace {

TEST(DesktopFolderPath, shouldBeTheShellsDesktopFolderWithABackslash) {
    wchar_t* shellPath = nullptr;
    ASSERT_EQ(::SHGetKnownFolderPath(FOLDERID_Desktop, 0, nullptr, &shellPath), S_OK);
    const QString expected = QString::fromWCharArray(shellPath) + QLatin1Char('\\');
    ::CoTaskMemFree(shellPath);
    EXPECT_EQ(DesktopFolderPath(), expected);
}

}  // namespace
}  // namespace tabulon
