// Names that reach the window written with "/", which Windows takes for "\": the program's folder
// as Qt gives it, a sample record, the command line, a stored output folder. Each is listed and
// shown with backslashes, as the dialogs give names.
#include <QDir>
#include <QLineEdit>

#include "filelist/sample_files.h"
#include "filelist/scrambler.h"
#include "form1_fixture.h"

namespace tabulon::test {
namespace {

// QString::fromStdString reads the bytes as UTF-8.
QString Text(const std::string& path) { return QString::fromStdString(path); }
QString WithSlashes(const std::string& path) { return Text(GenericSeparators(path)); }

// The fixture does not start the form, so each test can prepare settings or folders first, or
// build the form itself.
class NativePathsTest : public Form1Test {
protected:
    QStringList SortedListed() const {
        QStringList listed = Listed();
        listed.sort();
        return listed;
    }
    QStringList Samples() const {
        return {Text(Below(program_, "Samples/grid.csv")),
                Text(Below(program_, "Samples/ragged.csv"))};
    }
};

TEST_F(NativePathsTest, shouldListTheSamplesWithBackslashesBelowAProgramFolderWithSlashes) {
    // Built by hand rather than with Start so the form receives the program folder written with
    // slashes.
    form_ = std::make_unique<Form1>(
        Form1::Services{desktop_, *settings_, WithSlashes(program_), webAddress_});
    form_->Form_Load();
    form_->show();
    Click("PushButton3");  // Load Sample/Example Files
    EXPECT_EQ(SortedListed(), Samples());
}

TEST_F(NativePathsTest, shouldListSamplesRecordedWithSlashesWithBackslashes) {
    // One record uses only slashes, and the other joins a slash folder to a backslash tail. Both
    // must come out as Samples() gives them.
    const QStringList recorded{WithSlashes(Below(program_, "Samples/grid.csv")),
                               WithSlashes(program_) + QStringLiteral(R"(\Samples\ragged.csv)")};
    // Written before Start so that loading reads it. The records are joined with "|" and scrambled
    // with kSampleListKey.
    settings_->WriteSetting(QStringLiteral("Snapshot"),
                            ScrambleText(recorded.join(QLatin1Char('|')), kSampleListKey));
    Start();
    Click("PushButton3");
    EXPECT_EQ(SortedListed(), Samples());
}

TEST_F(NativePathsTest, shouldListNamesFromTheCommandLineWithBackslashes) {
    Start();
    const std::string ragged = MakeFile(folder_ / "t/in", "ragged.csv", "a,b\n1\n");
    const std::string grid = MakeFile(folder_ / "t/in", "grid.csv", "a,b\n1,2\n");
    const QString saved = QDir::currentPath();
    // The relative name is resolved against the current folder, so the test moves there and
    // restores the old folder before checking.
    ASSERT_TRUE(QDir::setCurrent(Text(folder_ / "t")));
    form_->OpenFiles({"in/ragged.csv", WithSlashes(grid).toUtf8(),
                      (Text(folder_ / "t") + QStringLiteral("/in/../in/grid.csv")).toUtf8()});
    QDir::setCurrent(saved);
    // The "in/../in" name resolves to grid.csv too, and the duplicate is listed twice, not merged.
    EXPECT_EQ(Listed(), QStringList({Text(ragged), Text(grid), Text(grid)}));
}

TEST_F(NativePathsTest, shouldShowAStoredOutputFolderWithBackslashes) {
    settings_->WriteSetting(QStringLiteral("Output Folder"), QStringLiteral("C:/Data/out/"));
    Start();
    // The trailing separator is kept, turned like the rest.
    EXPECT_EQ(Get<QLineEdit>("Text1").text(), QStringLiteral(R"(C:\Data\out\)"));
}

}  // namespace
}  // namespace tabulon::test
