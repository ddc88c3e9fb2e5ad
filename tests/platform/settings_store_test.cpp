// The settings store on a real INI file in a temporary folder.
#include "platform/settings_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>

#include "support/temporary_folder.h"

namespace tabulon {
namespace {

// Each test gets a fresh temporary folder, so every store starts with no INI file at all.
class SettingsStoreTest : public ::testing::Test {
protected:
    test::TemporaryFolder folder_;
    // folder_ is declared first, so it exists when this path is built from it.
    QString path_ = QString::fromStdString(folder_ / "Vantolske.ini");
};

TEST_F(SettingsStoreTest, shouldGiveTheDefaultForAKeyNeverWritten) {
    const SettingsStore store(path_);
    EXPECT_EQ(store.ReadSetting(QStringLiteral("Text2"), QStringLiteral("|")), QStringLiteral("|"));
    EXPECT_EQ(store.ReadSetting(QStringLiteral("Delimiter"), 1), QStringLiteral("1"));
    EXPECT_TRUE(store.ReadSetting(QStringLiteral("LastFolder"), QString()).isEmpty());
}

TEST_F(SettingsStoreTest, shouldKeepEveryValueExactlyForTheNextStore) {
    // Mixes INI syntax characters (comment sign, equals, backslash, quote, brackets, edge spaces)
    // with Latin-1, a control character and non-Latin-1 text, all of which must come back
    // unchanged.
    const QString tricky = QStringLiteral("; |=\\\"[x] ") + QChar(0x00e9) + QChar(0x0001) +
                           QChar(0x00ff) + QStringLiteral("Ω,");
    {
        // The first store ends with this block, so the reads below come from the file, not from a
        // store's memory.
        SettingsStore store(path_);
        store.WriteSetting(QStringLiteral("Snapshot"), tricky);
        store.WriteSetting(QStringLiteral("Delimiter"), QStringLiteral("2"));
        store.WriteSetting(QStringLiteral("Delimiter"), QStringLiteral("3"));
        store.WriteSetting(QStringLiteral("Text2"), QString());
    }
    const SettingsStore reopened(path_);
    EXPECT_EQ(reopened.ReadSetting(QStringLiteral("Snapshot"), QString()), tricky);
    EXPECT_EQ(reopened.ReadSetting(QStringLiteral("Delimiter"), 1), QStringLiteral("3"));
    // An empty text is a value, not an absent key.
    EXPECT_EQ(reopened.ReadSetting(QStringLiteral("Text2"), QStringLiteral("|")), QString());
}

// No store is closed before the file is read, so the exact bytes show that each write reaches the
// file at once.
TEST_F(SettingsStoreTest, shouldWriteAtOnceUnderTheSectionIntoAFileOnlyTheUserCanRead) {
    SettingsStore store(path_);
    store.WriteSetting(QStringLiteral("Extension"), QStringLiteral("txt"));
    QFile file(path_);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
#ifdef _WIN32
    EXPECT_EQ(file.readAll(), QByteArray("[Tabulon]\r\nExtension=txt\r\n"));
#else
    EXPECT_EQ(file.readAll(), QByteArray("[Tabulon]\nExtension=txt\n"));
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(path_).constData(), &status), 0);
    // The mask keeps only the permission bits of st_mode.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
#endif
}

TEST_F(SettingsStoreTest, shouldWriteAValueBackOverWhatAnotherStoreWroteMeanwhile) {
    SettingsStore first(path_);
    first.WriteSetting(QStringLiteral("Delimiter"), QStringLiteral("1"));
    SettingsStore second(path_);
    second.WriteSetting(QStringLiteral("Delimiter"), QStringLiteral("2"));
    // Writes again the value this store wrote before; a store that skipped writes equal to its own
    // last value would leave "2" in the file.
    first.WriteSetting(QStringLiteral("Delimiter"), QStringLiteral("1"));
    EXPECT_EQ(SettingsStore(path_).ReadSetting(QStringLiteral("Delimiter"), 0),
              QStringLiteral("1"));
}

}  // namespace
}  // namespace tabulon
