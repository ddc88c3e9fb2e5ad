// Paths through the wide calls: names in any script, and lengths past MAX_PATH.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/file_status.h"
#include "platform/system_path.h"
#include "support/failure_of.h"
#include "support/qt_printers.h"

namespace tabulon {
namespace {

TEST(PathsOnWindows, shouldNameFilesOutsideTheAnsiCodePage) {
    QTemporaryDir folder;
    for (const QString& name : {QStringLiteral("Ελληνικά.csv"), QStringLiteral("日本語.csv"),
                                QStringLiteral("naïve.csv")}) {
        const QString path = QDir::toNativeSeparators(folder.filePath(name));
        EXPECT_EQ(TextFromSystemBytes(SystemPath(path)), path);
        EXPECT_FALSE(PathExists(path)) << path.toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.close();
        EXPECT_TRUE(PathExists(path)) << path.toStdString();
    }
}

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
