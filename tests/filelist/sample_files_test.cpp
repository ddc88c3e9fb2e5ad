// Recording and loading the sample files, with a real Samples folder, settings file and list.
#include "filelist/sample_files.h"

#include <gtest/gtest.h>

#include <QUrl>
#include <cstdio>
#include <filesystem>

#include "filelist/scrambler.h"
#include "platform/narrow_code_page.h"
#include "support/case_name.h"
#include "support/file_tree.h"
#include "support/qt_printers.h"
#include "support/script_samples.h"
#include "support/scripted_desktop.h"
#include "support/temporary_folder.h"

namespace tabulon {
namespace {

class SampleFilesTest : public ::testing::Test {
protected:
    // Each test gets a program folder in a temporary folder, with a Samples folder holding a.csv
    // and b.csv, a settings.ini beside it, a scripted desktop and a list with one column.
    SampleFilesTest() {
        std::filesystem::create_directory(test::FileSystemPath(samples_));
        test::WriteBytes(test::Below(samples_, "a.csv"), "1,2\n3,4\n");
        test::WriteBytes(test::Below(samples_, "b.csv"), "x,y\n");
        list_.AddColumn(QStringLiteral("Text/CSV File(s)"));
    }

    QString Program() const { return QString::fromStdString(folder_.Path()); }
    // The name is appended to Below(samples_, "") directly, giving the same full path text the
    // record stores.
    QString Sample(const char* name) const {
        return QString::fromStdString(test::Below(samples_, "") + name);
    }
    QString StoredRecord() const {
        // The record lives in the Snapshot setting, scrambled with kSampleListKey.
        return UnscrambleText(settings_.ReadSetting(QStringLiteral("Snapshot"), QString()),
                              kSampleListKey);
    }
    void Record() { RecordSampleFiles(Program(), settings_, {}); }
    void Load() { LoadSampleFiles(list_, Program(), settings_, desktop_, {}); }
    QStringList Listed() const {
        QStringList texts;
        for (int position = 1; position <= list_.Count(); ++position) {
            texts.append(list_.ItemText(position));
        }
        return texts;
    }

    test::TemporaryFolder folder_;
    // samples_ and settings_ use folder_, so they are declared after it to be initialized after
    // it.
    const std::string samples_ = folder_ / "Samples";
    SettingsStore settings_{QString::fromStdString(folder_ / "settings.ini")};
    test::ScriptedDesktop desktop_;
    FileListView list_;
};

TEST_F(SampleFilesTest, shouldStoreTheFullPathsBarSeparatedAndScrambled) {
    Record();
    const QString stored = settings_.ReadSetting(QStringLiteral("Snapshot"), QString());
    const QString plain = StoredRecord();
    // The listing's order is the file system's; the record keeps it.
    QStringList paths = plain.split(QLatin1Char('|'));
    // The record keeps the listing's order, which is the file system's, so the paths are sorted
    // before comparing.
    paths.sort();
    EXPECT_EQ(paths, QStringList({Sample("a.csv"), Sample("b.csv")}));
    // Scrambling keeps the length, yet the stored text no longer shows the folder name.
    EXPECT_EQ(stored.size(), plain.size());
    EXPECT_FALSE(stored.contains(QStringLiteral("Samples")));
}

TEST_F(SampleFilesTest, shouldStoreTheEmptyTextForAnEmptySamplesFolder) {
    std::filesystem::remove(test::Below(samples_, "a.csv"));
    std::filesystem::remove(test::Below(samples_, "b.csv"));
    // A subfolder alone does not count as a sample.
    std::filesystem::create_directory(
        test::FileSystemPath(test::Below(samples_, "sub")));  // no sample
    settings_.WriteSetting(QStringLiteral("Snapshot"), QStringLiteral("old"));
    Record();
    // The "absent" default shows the setting exists with empty text, overwriting the old value.
    EXPECT_EQ(settings_.ReadSetting(QStringLiteral("Snapshot"), QStringLiteral("absent")),
              QString());
}

TEST_F(SampleFilesTest, shouldStoreTheEmptyTextWithoutASamplesFolder) {
    std::filesystem::remove_all(samples_);
    Record();
    EXPECT_EQ(settings_.ReadSetting(QStringLiteral("Snapshot"), QStringLiteral("absent")),
              QString());
}

// Recorded once, and again only when the record was made beside another copy of the program.
TEST_F(SampleFilesTest, shouldRecordUnlessARecordNamesAFileInThisProgramsSamples) {
    // Cases: no record, or a record naming only another folder's files or a Samples subfolder's,
    // is recorded anew; a record naming any file directly in this program's Samples, even one
    // since removed, is kept as it is.
    const QString elsewhere = QString::fromStdString(test::Below(folder_ / "old home", "Samples"));
    const struct {
        const char* what;
        QStringList record;  // none: no record at all
        bool recordedAnew;
    } cases[] = {
        {"no record", {}, true},
        {"one of this program's samples, since removed", {Sample("gone.csv")}, false},
        {"another program folder's samples", {elsewhere + QStringLiteral("/a.csv")}, true},
        {"a folder within this program's Samples",
         {QString::fromStdString(test::Below(samples_, "sub/a.csv"))},
         true},
        {"a mix, one of them this program's",
         {elsewhere + QStringLiteral("/a.csv"), Sample("b.csv")},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty record is stored as the empty text, which reads back the same as no record.
        const QString stored = c.record.isEmpty()
                                   ? QString()
                                   : ScrambleText(c.record.join(QLatin1Char('|')), kSampleListKey);
        settings_.WriteSetting(QStringLiteral("Snapshot"), stored);
        RecordSampleFilesUnlessRecorded(Program(), settings_, {});
        QStringList recorded = StoredRecord().split(QLatin1Char('|'));
        QStringList expected =
            c.recordedAnew ? QStringList({Sample("a.csv"), Sample("b.csv")}) : c.record;
        recorded.sort();
        expected.sort();
        EXPECT_EQ(recorded, expected);
    }
}

TEST_F(SampleFilesTest, shouldAddEachRecordedSampleOnceAndAskEveryTime) {
    Record();
    Load();
    // The second load adds no duplicates but still asks the question again.
    Load();
    QStringList listed = Listed();
    listed.sort();
    EXPECT_EQ(listed, QStringList({Sample("a.csv"), Sample("b.csv")}));
    EXPECT_EQ(desktop_.Texts(), QStringList({kOpenSamplesQuestion, kOpenSamplesQuestion}));
    EXPECT_EQ(desktop_.boxes[0].kind, test::ScriptedDesktop::Box::Kind::Question);
    EXPECT_TRUE(desktop_.boxes[0].title.isEmpty());
    EXPECT_EQ(desktop_.boxes[0].icon, Desktop::Icon::None);
    // With no scripted answers the question is not answered yes, so no folder is opened.
    EXPECT_TRUE(desktop_.opened.empty());

    // indexOf is 0-based, and SelectItem takes a 1-based position.
    list_.SelectItem(static_cast<int>(Listed().indexOf(Sample("a.csv"))) + 1);
    list_.RemoveSelected();
    Load();
    // A load after removal adds the missing sample again, at the end.
    EXPECT_EQ(Listed(), QStringList({Sample("b.csv"), Sample("a.csv")}));
}

TEST_F(SampleFilesTest, shouldPassOverSamplesThatAreGoneOrWereNotRecorded) {
    Record();
    std::filesystem::remove(test::Below(samples_, "a.csv"));
    // Only recorded samples that still exist are listed: a.csv is gone and c.csv was added after
    // recording.
    test::WriteBytes(test::Below(samples_, "c.csv"), "late\n");
    Load();
    EXPECT_EQ(Listed(), QStringList({Sample("b.csv")}));
}

TEST_F(SampleFilesTest, shouldAddNothingWithoutARecordButStillAsk) {
    Load();
    EXPECT_EQ(list_.Count(), 0);
    EXPECT_EQ(desktop_.Texts(), QStringList({kOpenSamplesQuestion}));
}

TEST_F(SampleFilesTest, shouldOpenTheSamplesFolderOnYes) {
    Record();
    desktop_.yesNoAnswers = {true};
    Load();
    ASSERT_EQ(desktop_.opened.size(), 1u);
    // The Samples folder is opened as a local-file URL, and the samples are still listed.
    EXPECT_EQ(desktop_.opened[0],
              QUrl::fromLocalFile(QString::fromStdString(test::Below(samples_, ""))));
    EXPECT_TRUE(desktop_.opened[0].isLocalFile());
    EXPECT_EQ(list_.Count(), 2);
}

class SampleFilesScript : public SampleFilesTest,
                          public ::testing::WithParamInterface<test::ScriptSample> {};

// The record names the files of a program folder with any name, and reads back from the
// settings file as it was written.
TEST_P(SampleFilesScript, shouldRecordAndLoadSamplesInAFolderNamedInAnyScript) {
    // The record is 8-bit text in the narrow code page: UTF-8 on POSIX, the ANSI code page on
    // Windows, which lacks most scripts.
    if (TextFromNarrowBytes(NarrowBytes(GetParam().Text())) != GetParam().Text()) {
        // A program folder named in a script the narrow code page cannot round-trip cannot be
        // recorded, so the case is skipped rather than failed.
        GTEST_SKIP() << "the narrow code page cannot write " << GetParam().text;
    }
    const std::string program = folder_ / GetParam().text;
    std::filesystem::create_directories(test::FileSystemPath(test::Below(program, "Samples")));
    const std::string sample = test::Below(program, "Samples/") + GetParam().text + ".csv";
    test::WriteBytes(sample, "1,2\n3,4\n");
    RecordSampleFiles(test::PathText(program), settings_, {});

    // A second store on the same file reads the record back from disk rather than from settings_.
    SettingsStore reread(QString::fromStdString(folder_ / "settings.ini"));
    LoadSampleFiles(list_, test::PathText(program), reread, desktop_, {});
    EXPECT_EQ(Listed(), QStringList({test::PathText(sample)}));
}

INSTANTIATE_TEST_SUITE_P(Scripts, SampleFilesScript, ::testing::ValuesIn(test::kScriptSamples),
                         test::NameFromWhat());

}  // namespace
}  // namespace tabulon
