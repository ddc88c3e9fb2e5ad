// A person's own files reaching the list through the window: "Add File(s)", the output folder's
// "...", "Add All File(s) In Folder", and the hourglass those leave while a run goes on.
#include <gmock/gmock.h>

#include <QLineEdit>
#include <QTest>
#include <filesystem>

#include "form1_fixture.h"
#include "support/case_name.h"
#include "support/file_tree.h"
#include "support/hidden.h"

namespace tabulon::test {
namespace {

using Box = ScriptedDesktop::Box;

// The \r\r pairs break the prompt's lines, and the box text must match them exactly.
const QString kAddAllPrompt = QStringLiteral(
    "Enter file extension to load:\r\r(* for all files, txt for all txt files, doc for all doc "
    "files, etc.)");

// Each path goes through NativePathText, so the expectations follow the platform's separators.
QStringList Texts(std::initializer_list<const char*> texts) {
    QStringList list;
    for (const char* text : texts) {
        list.append(NativePathText(text));
    }
    return list;
}

class AddFilesTest : public Form1Test {
protected:
    // Started, not just built, so the buttons' handlers run as they would for a user.
    AddFilesTest() { Start(); }

    // Queues one answer for the next Open Files dialog: the chosen paths, plus tooMany to mark a
    // choice too long for the dialog to return. It then clicks "Add File(s)", which uses that
    // answer.
    void Choose(std::initializer_list<const char*> paths, bool tooMany = false) {
        desktop_.fileAnswers.push_back({Texts(paths), tooMany});
        Click("PushButton1");
    }
};

TEST_F(AddFilesTest, shouldOfferTheDialogWithItsTitleFiltersAndBoundAndAddNothingOnCancel) {
    // No answer is queued, so the dialog behaves as if cancelled.
    Click("PushButton1");
    ASSERT_EQ(desktop_.boxes.size(), 1U);
    EXPECT_EQ(desktop_.boxes[0].kind, Box::Kind::OpenFiles);
    EXPECT_EQ(desktop_.boxes[0].title,
              QStringLiteral("Add File(s) - Hold Ctrl to select multiple files"));
    // Names without a dot are files too here, so "All Files" matches every name.
    EXPECT_EQ(
        desktop_.boxes[0].text,
        QStringLiteral("CSV Files (*.csv)|*.csv|Text Files (*.txt)|*.txt|All Files (*.*)|*|"));
    // The dialog is limited to 30000 characters of result; OpenFilesResultLength, tested below,
    // shows how a choice is counted against that limit.
    EXPECT_EQ(desktop_.maxResultCharacters, 30000);
    EXPECT_EQ(List().Count(), 0);
}

TEST_F(AddFilesTest, shouldAddOneChosenFileUnchanged) {
    // A single chosen file is listed exactly as the dialog gave it, double separator included.
    Choose({"/data//odd name.csv"});
    EXPECT_EQ(Listed(), Texts({"/data//odd name.csv"}));
    EXPECT_EQ(desktop_.boxes.size(), 1U);
}

TEST_F(AddFilesTest, shouldAddSeveralChosenFilesTidiedInTheDialogsOrder) {
    Choose({"/b.csv", "/a.csv", "/c.txt"});
    // When several files are chosen, doubled separators are collapsed, and the files keep the
    // dialog's order rather than being sorted.
    Choose({"//data//x.csv", "//data//y"});
    EXPECT_EQ(Listed(), Texts({"/b.csv", "/a.csv", "/c.txt", "/data/x.csv", "/data/y"}));
}

TEST_F(AddFilesTest, shouldLeaveOutAChosenNameThatDidNotDecodeAndSaySo) {
    // The dialog shows a byte that does not decode as U+FFFD; that text names another file.
    Choose({"/data/r\xef\xbf\xbdsum\xef\xbf\xbd.csv"});
    Choose({"/data/a.csv", "/data/caf\xef\xbf\xbd.csv", "/data/b.csv"});
    EXPECT_EQ(Listed(), Texts({"/data/a.csv", "/data/b.csv"}));
    const QString refusal = QStringLiteral(
        " was left out, because its name is not valid in this system's character "
        "encoding.");
    QStringList messages;
    // Dialog boxes are skipped so that only the refusal messages are compared.
    for (const Box& box : desktop_.boxes) {
        if (box.kind == Box::Kind::Message) {
            messages.append(box.text);
        }
    }
    EXPECT_EQ(messages, QStringList({NativePathText("/data/r\uFFFDsum\uFFFD.csv") + refusal,
                                     NativePathText("/data/caf\uFFFD.csv") + refusal}));
}

// Only the file system tells a name that did not decode from one that holds U+FFFD itself.
TEST_F(AddFilesTest, shouldAddAChosenFileWhoseNameHoldsTheReplacementCharacterItself) {
    // The file really exists with U+FFFD in its name. That tells it apart from a name that did not
    // decode, so it is listed and no message box follows the dialog.
    const std::string path = folder_ / "caf\xef\xbf\xbd.csv";
    WriteBytes(path, "a,b\n1,2\n");
    desktop_.fileAnswers.push_back({{PathText(path)}, false});
    Click("PushButton1");
    EXPECT_EQ(Listed(), QStringList({PathText(path)}));
    EXPECT_EQ(desktop_.boxes.size(), 1U);
}

TEST_F(AddFilesTest, shouldAddTheSameFileAgainAndAfterwhatIsListed) {
    // New choices go after what is already listed, and a file chosen twice is listed twice.
    ListFiles({NativePathText("/data/first.csv").toStdString()});
    Choose({"/data/a.csv"});
    Choose({"/data/a.csv"});
    EXPECT_EQ(Listed(), Texts({"/data/first.csv", "/data/a.csv", "/data/a.csv"}));
}

TEST_F(AddFilesTest, shouldTellToUseAddAllWhenTooManyFilesAreChosen) {
    ListFiles({NativePathText("/data/first.csv").toStdString()});
    // No paths are given, only the too-many mark, so nothing is added and the advice box follows
    // the dialog.
    Choose({}, true);
    ASSERT_EQ(desktop_.boxes.size(), 2U);
    EXPECT_EQ(desktop_.boxes[1].kind, Box::Kind::Message);
    EXPECT_EQ(desktop_.boxes[1].text,
              QStringLiteral("You've selected too many files to add.\r\rPlease try adding via "
                             "the \"Add All\" button."));
    EXPECT_EQ(desktop_.boxes[1].title, QString());  // the application's title
    EXPECT_EQ(desktop_.boxes[1].icon, Desktop::Icon::None);
    EXPECT_EQ(Listed(), Texts({"/data/first.csv"}));
}

TEST(OpenFilesResultLength, shouldCountTheFolderThenANulBeforeEachName) {
    // For example, "/data/a.csv" counts the folder "/data", one NUL and "a.csv" (5 characters), so
    // data + 6. A second name "bb.csv" adds 1 + 6 = 7. At the root, the folder is "/" itself. No
    // names at all count as 0.
    const qsizetype data = NativePathText("/data").size();
    const qsizetype root = NativePathText("/").size();
    EXPECT_EQ(OpenFilesResultLength(Texts({"/data/a.csv"})), data + 6);
    EXPECT_EQ(OpenFilesResultLength(Texts({"/data/a.csv", "/data/bb.csv"})), data + 6 + 7);
    EXPECT_EQ(OpenFilesResultLength(Texts({"/a.csv", "/b.csv"})), root + 6 + 6);
    EXPECT_EQ(OpenFilesResultLength({}), 0);
}

class OutputFolderButtonTest : public Form1Test {
protected:
    // LastFolderDot and the typed output folder differ, so each test can tell which of the two the
    // folder dialog opens at.
    OutputFolderButtonTest() {
        Start();
        settings_->WriteSetting(QStringLiteral("LastFolderDot"), QStringLiteral("/last/dot"));
        SetOutputFolder("/typed/");
    }

    QString OutputText() const { return Get<QLineEdit>("Text1").text(); }
};

TEST_F(OutputFolderButtonTest, shouldOpenAtTheLastFolderChosenAndChangeNothingOnCancel) {
    Click("PushButton7");
    ASSERT_EQ(desktop_.boxes.size(), 1U);
    EXPECT_EQ(desktop_.boxes[0].kind, Box::Kind::Folder);
    EXPECT_EQ(desktop_.boxes[0].title, QStringLiteral("Please select folder:"));
    EXPECT_EQ(desktop_.boxes[0].text, QStringLiteral("/last/dot"));  // not the typed folder
    EXPECT_EQ(OutputText(), QStringLiteral("/typed/"));
    EXPECT_EQ(Stored("LastFolderDot"), QStringLiteral("/last/dot"));
}

struct FolderChoice {
    const char* what;
    const char* answer;
    const char* stored;
    const char* shown;
    friend void PrintTo(const FolderChoice& choice, std::ostream* out) { *out << choice.what; }
};

class OutputFolderChoice : public OutputFolderButtonTest,
                           public ::testing::WithParamInterface<FolderChoice> {};

// The answer is stored in "LastFolderDot" without a trailing separator, except for the root. Text1
// and "Output Folder" get it with exactly one.
TEST_P(OutputFolderChoice, shouldRememberTheFolderAndShowItWithOneSeparator) {
    desktop_.folderAnswers.push_back(NativePathText(GetParam().answer));
    Click("PushButton7");
    EXPECT_EQ(Stored("LastFolderDot"), NativePathText(GetParam().stored));
    EXPECT_EQ(OutputText(), NativePathText(GetParam().shown));
    EXPECT_EQ(Stored("Output Folder"), NativePathText(GetParam().shown));
    EXPECT_EQ(desktop_.boxes.size(), 1U);
}

const FolderChoice kFolderChoices[] = {
    {"a folder", "/data/out", "/data/out", "/data/out/"},
    {"a folder given with a separator", "/data/out/", "/data/out", "/data/out/"},
    {"the root", "/", "/", "/"},
};

INSTANTIATE_TEST_SUITE_P(Intake, OutputFolderChoice, ::testing::ValuesIn(kFolderChoices),
                         NameFromWhat());

class AddAllTest : public Form1Test {
protected:
    // The tree holds two top-level CSV files differing only in case, a name starting with "~", a
    // hidden file, files in nested subfolders, and a file in a folder whose name starts with a
    // dot.
    AddAllTest() {
        Start();
        MakeTree(tree_, {"a.csv", "b.txt", "C.CSV", "~a.csv", ".hidden.csv", "sub/c.csv",
                         "sub/deeper/d.txt", ".folder/e.csv"});
        // The hidden attribute is set through the platform, because a leading dot in the name is
        // not enough on every system.
        MakeHidden(Below(tree_, ".hidden.csv"));
    }

    // Answers the extension box with `extension` (a null text presses OK on what it shows)
    // and the folder box with `folder`.
    void AddAll(const QString& extension, const std::string& folder) {
        // The two answers are used in this order, first the extension box and then the folder box.
        // A null QString presses OK on the shown text, while an empty one is a different answer.
        desktop_.textAnswers.push_back(extension);
        desktop_.folderAnswers.push_back(QString::fromStdString(folder));
        Click("PushButton4");
    }

    std::vector<std::string> ListedBelowTree() const { return RelativeTo(tree_, Listed()); }

    const std::string tree_ = MakeFolder(folder_ / "tree");
};

TEST_F(AddAllTest, shouldAskForTheExtensionThenTheFolderAndAddEveryMatchingFile) {
    // On first use, the extension box shows "csv".
    AddAll(QString(), tree_);  // OK on "csv"
    ASSERT_EQ(desktop_.boxes.size(), 2U);
    EXPECT_EQ(desktop_.boxes[0].kind, Box::Kind::Input);
    EXPECT_EQ(desktop_.boxes[0].text, kAddAllPrompt);
    EXPECT_EQ(desktop_.boxes[0].title, QString());  // the application's title
    EXPECT_EQ(desktop_.boxes[1].kind, Box::Kind::Folder);
    EXPECT_EQ(desktop_.boxes[1].title, QStringLiteral("Please select folder:"));
    EXPECT_EQ(desktop_.boxes[1].text, QString());  // no folder chosen before
    // The two top-level matches come before the two found deeper down. ~a.csv and the hidden file
    // are not listed, C.CSV matches despite its capitals, and the dot-named folder is walked.
    const std::vector<std::string> listed = ListedBelowTree();
    ASSERT_EQ(listed.size(), 4U);
    EXPECT_THAT(std::vector<std::string>(listed.begin(), listed.begin() + 2),
                ::testing::UnorderedElementsAre("a.csv", "C.CSV"));
    EXPECT_THAT(std::vector<std::string>(listed.begin() + 2, listed.end()),
                ::testing::UnorderedElementsAre("sub/c.csv", ".folder/e.csv"));
    // The extension is stored as answered, and "LastFolder" holds the chosen folder.
    EXPECT_EQ(Stored("Extension"), QStringLiteral("csv"));
    EXPECT_EQ(Stored("LastFolder"), QString::fromStdString(tree_));
    EXPECT_EQ(form_->MousePointer(), Form1::kDefaultPointer);
}

TEST_F(AddAllTest, shouldOpenAtTheLastFolderAndShowTheLastExtension) {
    // Answered with a trailing separator, which the stored "LastFolder" drops.
    AddAll(QStringLiteral("txt"), test::Below(tree_, "sub/"));
    EXPECT_EQ(Stored("LastFolder"), QString::fromStdString(test::Below(tree_, "sub")));
    AddAll(QString(), tree_);
    // The boxes so far are input, folder, input, folder, so index 3 is the second folder box, and
    // it opens at the folder the first run stored.
    EXPECT_EQ(desktop_.boxes[3].text, QString::fromStdString(test::Below(tree_, "sub")));
    // The box starts at the last extension entered, so OK takes it again.
    EXPECT_EQ(ListedBelowTree(),
              std::vector<std::string>({"sub/deeper/d.txt", "b.txt", "sub/deeper/d.txt"}));
}

struct ExtensionCase {
    const char* what;
    const char* extension;
    std::vector<std::string> listed;  // in any order
    friend void PrintTo(const ExtensionCase& extensionCase, std::ostream* out) {
        *out << extensionCase.what;
    }
};

class AddAllExtension : public AddAllTest, public ::testing::WithParamInterface<ExtensionCase> {};

TEST_P(AddAllExtension, shouldAddTheFilesTheExtensionNames) {
    AddAll(QString::fromUtf8(GetParam().extension), tree_);
    EXPECT_THAT(ListedBelowTree(), ::testing::UnorderedElementsAreArray(GetParam().listed));
    EXPECT_EQ(Stored("Extension"), QString::fromUtf8(GetParam().extension));
}

// "*" lists every file except the "~" and hidden ones. "TXT" matches lower-case names but is
// stored as typed. ".csv" with its dot matches nothing at all.
const ExtensionCase kExtensionCases[] = {
    {"every file",
     "*",
     {"a.csv", "b.txt", "C.CSV", "sub/c.csv", "sub/deeper/d.txt", ".folder/e.csv"}},
    {"txt", "txt", {"b.txt", "sub/deeper/d.txt"}},
    {"capitals", "TXT", {"b.txt", "sub/deeper/d.txt"}},
    {"with its dot", ".csv", {}},
};

INSTANTIATE_TEST_SUITE_P(Intake, AddAllExtension, ::testing::ValuesIn(kExtensionCases),
                         NameFromWhat());

TEST_F(AddAllTest, shouldStopOnAnEmptyAnswerWithoutAskingForAFolder) {
    settings_->WriteSetting(QStringLiteral("Extension"), QStringLiteral("txt"));
    // An empty, non-null answer stops Add All. It asks for no folder and leaves the earlier "txt"
    // stored.
    desktop_.textAnswers.push_back(QStringLiteral(""));
    Click("PushButton4");
    ASSERT_EQ(desktop_.boxes.size(), 1U);
    EXPECT_EQ(Stored("Extension"), QStringLiteral("txt"));
    EXPECT_EQ(List().Count(), 0);
}

TEST_F(AddAllTest, shouldKeepTheExtensionWhenTheFolderDialogIsCancelled) {
    // No folder answer is queued, so the folder box is cancelled after the extension has already
    // been stored.
    desktop_.textAnswers.push_back(QStringLiteral("dat"));
    Click("PushButton4");
    EXPECT_EQ(desktop_.boxes.size(), 2U);
    EXPECT_EQ(Stored("Extension"), QStringLiteral("dat"));
    EXPECT_EQ(Stored("LastFolder"), QStringLiteral("(absent)"));
    EXPECT_EQ(List().Count(), 0);
    EXPECT_EQ(form_->MousePointer(), Form1::kDefaultPointer);
}

TEST_F(AddAllTest, shouldShowTheHourglassWhileItWalksAndLockRemovals) {
    // One file is listed and selected, counting items from 1 as ItemText(1) does.
    ListFiles({"/data/kept.csv"});
    List().SelectItem(1);
    QStringList duringWalk;
    // onYield runs each time the walk yields. While the hourglass shows, both Clear List and the
    // Delete key are tried, and both must be ignored.
    desktop_.onYield = [&] {
        duringWalk.append(QString::number(form_->MousePointer()));
        Click("PushButton5");
        QTest::keyClick(&List(), Qt::Key_Delete);
    };
    AddAll(QStringLiteral("csv"), tree_);
    EXPECT_TRUE(duringWalk.contains(QString::number(Form1::kHourglass)));
    EXPECT_EQ(List().ItemText(1), QStringLiteral("/data/kept.csv"));
    // The kept file plus the four CSV matches from the tree.
    EXPECT_EQ(List().Count(), 5);
    EXPECT_EQ(form_->MousePointer(), Form1::kDefaultPointer);
}

TEST_F(AddAllTest, shouldEndQuietlyWhenTheWindowIsClosedDuringTheWalk) {
    desktop_.onYield = [this] {
        // Closes the window only once the hourglass shows, that is, in the middle of the walk.
        if (form_->isVisible() && form_->MousePointer() == Form1::kHourglass) {
            form_->close();
        }
    };
    AddAll(QStringLiteral("csv"), tree_);
    EXPECT_FALSE(form_->isVisible());
    EXPECT_EQ(desktop_.boxes.size(), 2U);  // the two questions, no report
    EXPECT_EQ(form_->MousePointer(), Form1::kDefaultPointer);
}

// The hourglass is the lock on removals; work that ends while other work goes on keeps it.
class BusyLockTest : public AddAllTest {
protected:
    BusyLockTest() {
        // Two small CSV files are listed and an output folder is set, so a run has real work to
        // do.
        SetOutputFolder(test::Below(MakeFolder(folder_ / "out"), ""));
        ListFiles({MakeFile(folder_ / "in", "one.csv", "a,b\n1,2\n"),
                   MakeFile(folder_ / "in", "two.csv", "c,d\n3,4\n")});
    }

    // Returns how many items Clear List removed, which is 0 while the list is locked.
    int ClearDuring() {
        const int before = List().Count();
        Click("PushButton5");
        return before - List().Count();
    }
};

TEST_F(BusyLockTest, shouldKeepTheListLockedWhenAddAllEndsDuringARun) {
    bool addedAll = false;
    int clearedAfterAddAll = -1;
    int pointerAfterAddAll = -1;
    desktop_.onYield = [&] {
        // The flag is set before the nested Add All, so yields during that walk do not start
        // another one.
        if (!addedAll && form_->MousePointer() == Form1::kHourglass) {
            addedAll = true;
            AddAll(QStringLiteral("csv"), tree_);
            pointerAfterAddAll = form_->MousePointer();
            clearedAfterAddAll = ClearDuring();
        }
    };
    // By the time "Done." appears, both the run and the Add All have ended, so the hourglass must
    // be gone.
    desktop_.onMessage = [&](const Box& box) {
        if (box.text == QStringLiteral("Done.")) {
            EXPECT_EQ(form_->MousePointer(), Form1::kDefaultPointer);
        }
    };
    Click("PushButton2");
    EXPECT_EQ(pointerAfterAddAll, Form1::kHourglass);
    EXPECT_EQ(clearedAfterAddAll, 0);
    // The two inputs plus the four CSV files Add All found.
    EXPECT_EQ(List().Count(), 6);
    EXPECT_EQ(desktop_.Texts().back(), QStringLiteral("Done."));
    // Once both jobs are over, the lock is lifted and Clear List removes all six items.
    EXPECT_EQ(ClearDuring(), 6);
}

TEST_F(BusyLockTest, shouldKeepTheListLockedWhenARunEndsDuringAddAll) {
    bool converted = false;
    int pointerAfterRun = -1;
    int clearedAfterRun = -1;
    desktop_.onYield = [&] {
        // The flag is set before the nested run, so yields during the conversion do not start a
        // second run.
        if (!converted && form_->MousePointer() == Form1::kHourglass) {
            converted = true;
            Click("PushButton2");
            pointerAfterRun = form_->MousePointer();
            clearedAfterRun = ClearDuring();
        }
    };
    AddAll(QStringLiteral("csv"), tree_);
    EXPECT_TRUE(desktop_.Texts().contains(QStringLiteral("Done.")));
    EXPECT_EQ(pointerAfterRun, Form1::kHourglass);
    EXPECT_EQ(clearedAfterRun, 0);
    EXPECT_EQ(form_->MousePointer(), Form1::kDefaultPointer);
    // The two inputs plus the four files added by the walk that the run interrupted.
    EXPECT_EQ(List().Count(), 6);
}

}  // namespace
}  // namespace tabulon::test
