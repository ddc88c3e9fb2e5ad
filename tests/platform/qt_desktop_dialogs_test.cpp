// The real file and folder dialogs behind the Desktop seam, offscreen: what they show, where they
// open, and what they hand back when a person chooses or cancels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTimer>
#include <functional>

#include "platform/qt_desktop.h"
#include "support/file_tree.h"
#include "support/qt_printers.h"
#include "support/temporary_folder.h"

namespace tabulon {
namespace {

using test::PathText;

// Acts on the file dialog once it is open, as the person in front of it would.
void WhenDialogOpens(std::function<void(QFileDialog&)> act) {
    QTimer::singleShot(0, [act = std::move(act)] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "no file dialog open";
        act(*dialog);
    });
}

// Presses the dialog's Open or Choose button.
void Accept(QFileDialog& dialog) { static_cast<QDialog&>(dialog).accept(); }

Desktop::OpenFilesRequest Request(int maxResultCharacters) {
    return {QStringLiteral("Add some"),
            {{QStringLiteral("CSV Files (*.csv)"), QStringLiteral("*.csv")},
             {QStringLiteral("All Files (*.*)"), QStringLiteral("*")}},
            maxResultCharacters};
}

class QtDesktopDialogsTest : public ::testing::Test {
protected:
    QtDesktopDialogsTest() { test::MakeTree(folder_.Path(), {"data/a.csv", "data/b", "out/"}); }

    test::TemporaryFolder folder_;
    QtDesktop desktop_;
};

TEST_F(QtDesktopDialogsTest, shouldOfferSeveralFilesUnderEachCaptionAndGiveTheirPaths) {
    WhenDialogOpens([this](QFileDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Add some"));
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFiles);
        EXPECT_TRUE(dialog.testOption(QFileDialog::HideNameFilterDetails));
        EXPECT_EQ(dialog.nameFilters(), QStringList({QStringLiteral("CSV Files (*.csv) (*.csv)"),
                                                     QStringLiteral("All Files (*.*) (*)")}));
        // What the person sees: each caption as written, the first one chosen.
        EXPECT_EQ(dialog.selectedNameFilter(), QStringLiteral("CSV Files (*.csv)"));
        dialog.setDirectory(PathText(folder_ / "data"));
        dialog.selectFile(QStringLiteral("\"a.csv\" \"b\""));
        Accept(dialog);
    });
    const Desktop::OpenFilesResult result = desktop_.ChooseFiles(Request(0));
    EXPECT_EQ(result.paths,
              QStringList({PathText(folder_ / "data/a.csv"), PathText(folder_ / "data/b")}));
    EXPECT_FALSE(result.tooMany);
}

TEST_F(QtDesktopDialogsTest, shouldGiveNothingButSayTooManyWhenTheChoiceDoesNotFit) {
    const QString folder = PathText(folder_ / "data");
    WhenDialogOpens([&](QFileDialog& dialog) {
        dialog.setDirectory(folder);
        dialog.selectFile(QStringLiteral("\"a.csv\" \"b\""));
        Accept(dialog);
    });
    // The folder, then a NUL and a name for each file: one character too many.
    const Desktop::OpenFilesResult result =
        desktop_.ChooseFiles(Request(static_cast<int>(folder.size() + 6 + 2) - 1));
    EXPECT_TRUE(result.paths.isEmpty());
    EXPECT_TRUE(result.tooMany);
}

TEST_F(QtDesktopDialogsTest, shouldGiveNothingWhenTheFileDialogIsCancelled) {
    WhenDialogOpens([](QFileDialog& dialog) { dialog.reject(); });
    const Desktop::OpenFilesResult result = desktop_.ChooseFiles(Request(30000));
    EXPECT_TRUE(result.paths.isEmpty());
    EXPECT_FALSE(result.tooMany);
}

TEST_F(QtDesktopDialogsTest, shouldOpenTheFolderDialogAtTheGivenFolderAndGiveTheChoice) {
    WhenDialogOpens([this](QFileDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Please select folder:"));
        EXPECT_EQ(dialog.fileMode(), QFileDialog::Directory);
        EXPECT_TRUE(dialog.testOption(QFileDialog::ShowDirsOnly));
        EXPECT_EQ(dialog.directory().absolutePath(),
                  QDir(PathText(folder_ / "out")).absolutePath());
        dialog.selectFile(PathText(folder_ / "data"));
        Accept(dialog);
    });
    EXPECT_EQ(
        desktop_.ChooseFolder(QStringLiteral("Please select folder:"), PathText(folder_ / "out")),
        PathText(folder_ / "data"));
}

TEST_F(QtDesktopDialogsTest, shouldGiveTheEmptyTextWhenTheFolderDialogIsCancelled) {
    WhenDialogOpens([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(desktop_.ChooseFolder(QStringLiteral("Please select folder:"), QString()), QString());
}

}  // namespace
}  // namespace tabulon
