// Dropping files and folders on the list, with real drag-and-drop events on its viewport.
#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <filesystem>

#include "form1_fixture.h"
#include "support/file_tree.h"
#include "support/hidden.h"

namespace tabulon::test {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// Starts the window in its constructor, so each test begins with the form loaded and shown before
// any drag event reaches its list.
class DropTest : public Form1Test {
protected:
    DropTest() { Start(); }

    // Takes each URL text exactly as written, so a test can offer remote schemes, host names or
    // percent-escapes that a local path would never produce.
    static std::unique_ptr<QMimeData> Urls(std::initializer_list<std::string> urls) {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> list;
        for (const std::string& url : urls) {
            list.append(QUrl(QString::fromStdString(url)));
        }
        data->setUrls(list);
        return data;
    }

    // Turns each local path into a file URL through PathText, the way a file manager offers its
    // own files.
    static std::unique_ptr<QMimeData> Files(std::initializer_list<std::string> paths) {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> list;
        for (const std::string& path : paths) {
            list.append(QUrl::fromLocalFile(PathText(path)));
        }
        data->setUrls(list);
        return data;
    }

    // The file URL of a path, which need not exist.
    static std::string FileUrl(const std::string& path) {
        return QUrl::fromLocalFile(PathText(path)).toString().toStdString();
    }

    // Every event aims at the viewport's centre, so the pointer is inside the list whatever its
    // size.
    QPoint Middle() const { return List().viewport()->rect().center(); }

    // Drags `data` over the list as a file manager would; true when the list welcomes it.
    bool DragOver(const QMimeData& data) {
        // Enter and move both offer copy or move and start unaccepted, so isAccepted afterwards
        // shows only what the list's handlers chose.
        QDragEnterEvent enter(Middle(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        enter.setAccepted(false);
        QCoreApplication::sendEvent(List().viewport(), &enter);
        QDragMoveEvent move(Middle(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                            Qt::NoModifier);
        move.setAccepted(false);
        QCoreApplication::sendEvent(List().viewport(), &move);
        // The list must answer enter and move alike; a differing answer fails the test even though
        // only the enter answer is returned.
        EXPECT_EQ(enter.isAccepted(), move.isAccepted());
        // Acceptance alone is not enough: an accepted event whose drop action is IgnoreAction
        // still counts as refused.
        return enter.isAccepted() && enter.dropAction() != Qt::IgnoreAction;
    }

    // Drags `data` over the list, drops it there and lets the window take it in; true when the
    // drop was accepted.
    bool Drop(const QMimeData& data) {
        // Enter and move come before the drop as in a real drag; their answer is ignored here
        // because tests that care call DragOver themselves.
        DragOver(data);
        QDropEvent drop(QPointF(Middle()), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
        drop.setAccepted(false);
        QCoreApplication::sendEvent(List().viewport(), &drop);
        // Runs any events posted while the drop was handled, so the list and the desktop show all
        // of its effects before the test reads them.
        QCoreApplication::processEvents();
        return drop.isAccepted();
    }

    // Paths relative to the temporary folder keep expectations independent of where that folder
    // was made.
    std::vector<std::string> ListedBelowFolder() const {
        return RelativeTo(folder_.Path(), Listed());
    }
};

// Text that is the path of a real file is still plain text and not a URL list, so the list refuses
// it and no message box appears.
TEST_F(DropTest, shouldRefuseTextAndAddNothing) {
    QMimeData text;
    text.setText(QString::fromStdString(MakeFile(folder_ / "in", "a.csv", "x")));
    EXPECT_FALSE(DragOver(text));
    EXPECT_FALSE(Drop(text));
    EXPECT_EQ(List().Count(), 0);
    EXPECT_TRUE(desktop_.boxes.empty());
}

// Only local file addresses count: an https URL, an sftp URL and a file URL with a host are all
// refused, and nothing is listed.
TEST_F(DropTest, shouldRefuseAddressesOfOtherComputers) {
    const auto remote = Urls({"https://example.com/a.csv", "sftp://fileserver/share/b.csv",
#ifndef _WIN32  // there the host names a share, reached by a network path
                              "file://fileserver/share/b.csv"
#endif
    });
    EXPECT_FALSE(DragOver(*remote));
    EXPECT_FALSE(Drop(*remote));
    EXPECT_EQ(List().Count(), 0);
}

// The drop is welcomed because some entries are local; the https entry is skipped, dropped files
// are listed as given even when missing or named with ~$, and the dropped folder's tree follows.
TEST_F(DropTest, shouldAddDroppedFilesUnchangedThenAFoldersTreeInDropOrder) {
    MakeTree(folder_.Path(), {"in/~$report.csv", "tree/a.csv", "tree/.hidden.csv", "tree/~b.csv",
                              "tree/notes", "tree/sub/c.txt"});
    MakeHidden(folder_ / "tree/.hidden.csv");
    const auto data = Urls({"https://example.com/skipped.csv", FileUrl(folder_ / "in/~$report.csv"),
                            FileUrl(folder_ / "in/missing.csv"), FileUrl(folder_ / "tree")});
    EXPECT_TRUE(DragOver(*data));
    EXPECT_TRUE(Drop(*data));
    const std::vector<std::string> listed = ListedBelowFolder();
    // Five entries: the two dropped files first in drop order, then the tree's own files in any
    // order, then its subfolder's file; the hidden file and tree/~b.csv are left out, although
    // ~$report.csv, dropped directly, was kept.
    ASSERT_EQ(listed.size(), 5U);
    EXPECT_THAT(std::vector<std::string>(listed.begin(), listed.begin() + 2),
                ElementsAre("in/~$report.csv", "in/missing.csv"));
    EXPECT_THAT(std::vector<std::string>(listed.begin() + 2, listed.begin() + 4),
                UnorderedElementsAre("tree/a.csv", "tree/notes"));
    EXPECT_EQ(listed[4], "tree/sub/c.txt");
    // No message box for the skipped https entry or the missing file, and the pointer is back to
    // the default once the walk ends.
    EXPECT_TRUE(desktop_.boxes.empty());
    EXPECT_EQ(form_->MousePointer(), Form1::kDefaultPointer);
}

// Each folder's tree is added once, A's files before B's, and B/c.csv dropped again is listed a
// second time.
TEST_F(DropTest, shouldAddEachOfTwoFoldersTreesOnceAndAgainOnTheNextDrop) {
    MakeTree(folder_.Path(), {"A/a.csv", "A/deep/b.csv", "B/c.csv"});
    const auto data = Files({folder_ / "A", folder_ / "B"});
    Drop(*data);
    EXPECT_THAT(ListedBelowFolder(), ElementsAre("A/a.csv", "A/deep/b.csv", "B/c.csv"));
    const auto again = Files({folder_ / "B/c.csv"});
    Drop(*again);
    // The count goes from 3 to 4 and item 4 has the same text as item 3, so a duplicate from a
    // later drop is kept.
    EXPECT_EQ(List().Count(), 4);
    EXPECT_EQ(List().ItemText(4), List().ItemText(3));
}

#ifndef _WIN32  // links need privileges on Windows
// A link inside tree/sub points back at tree; a.csv and sub/b.csv must each be listed once, with
// nothing listed through the link.
TEST_F(DropTest, shouldAddEveryFileOnceFromAFolderWithALinkBackUp) {
    MakeTree(folder_.Path(), {"tree/a.csv", "tree/sub/b.csv"});
    std::filesystem::create_directory_symlink("..", folder_ / "tree/sub/loop");
    const auto data = Files({folder_ / "tree"});
    Drop(*data);
    EXPECT_THAT(ListedBelowFolder(), ElementsAre("tree/a.csv", "tree/sub/b.csv"));
}
#endif

TEST_F(DropTest, shouldReportAFailureAndGoOnWithTheNextDroppedPath) {
    MakeTree(folder_.Path(), {"tree/a.csv", "tree/sub/b.csv", "next.csv"});
    // The walk's last yield comes as it appends "sub"; the folder goes right then.
    desktop_.onYield = [this] {
        // Removing tree/sub on the fourth yield makes reading it fail, so the walk must report the
        // failure yet still list a.csv and go on to next.csv.
        if (desktop_.yields == 4) {
            std::filesystem::remove_all(folder_ / "tree/sub");
        }
    };
    const auto data = Files({folder_ / "tree", folder_ / "next.csv"});
    Drop(*data);
    EXPECT_THAT(ListedBelowFolder(), ElementsAre("tree/a.csv", "next.csv"));
    // On failure, every text the desktop received is printed to show what appeared instead.
    EXPECT_TRUE(desktop_.Texts().contains(Report("ListView1_OLEDragDrop", 122, "Path not found")))
        << desktop_.Texts().join(QStringLiteral("\n")).toStdString();
}

// A name that does not decode would show with U+FFFD, which can be the name of another file;
// that other file, whose name holds the character itself, is taken.
#ifndef _WIN32  // Windows names are UTF-16 text: none fails to decode
class UnreadableNameTest : public DropTest {
protected:
    // Three files: one whose name does not decode, one whose name holds the character a failed
    // decode would show, and a plain b.csv; each has different content.
    UnreadableNameTest() {
        MakeFile(folder_ / "in", "a\xef\xbf\xbd.csv", "other,file\n1,2\n");
        MakeFile(folder_ / "in", "a\xff.csv", "x,y\n1,2\n");
        MakeFile(folder_ / "in", "b.csv", "b\n1\n");
    }

    // The refusal names the file with its undecodable byte written as a backslash escape, the form
    // the tests pass in.
    QString Refusal(const std::string& escapedName) const {
        return QString::fromStdString(escapedName) +
               QStringLiteral(
                   " was left out, because its name is not valid in this system's character "
                   "encoding.");
    }
};

// Percent-escapes carry the raw bytes of the names; only the undecodable name is refused, and the
// other two are listed in drop order.
TEST_F(UnreadableNameTest, shouldRefuseADroppedNameThatDoesNotDecodeAndTakeTheRest) {
    const auto data =
        Urls({"file://" + (folder_ / "in/a%FF.csv"), "file://" + (folder_ / "in/b.csv"),
              "file://" + (folder_ / "in/a%EF%BF%BD.csv")});
    EXPECT_TRUE(Drop(*data));
    EXPECT_THAT(ListedBelowFolder(), ElementsAre("in/b.csv", "in/a\xef\xbf\xbd.csv"));
    // Texts must equal a list of exactly one refusal, so no other message appeared.
    EXPECT_EQ(desktop_.Texts(), QStringList({Refusal(folder_ / "in/a\\xff.csv")}));
}

// OpenFiles receives raw byte names as a command line would give them, and must give the same list
// and single refusal as the drop.
TEST_F(UnreadableNameTest, shouldRefuseANameOnTheCommandLineThatDoesNotDecodeAndTakeTheRest) {
    form_->OpenFiles({QByteArray::fromStdString(folder_ / "in/a\xff.csv"),
                      QByteArray::fromStdString(folder_ / "in/b.csv"),
                      QByteArray::fromStdString(folder_ / "in/a\xef\xbf\xbd.csv")});
    EXPECT_THAT(ListedBelowFolder(), ElementsAre("in/b.csv", "in/a\xef\xbf\xbd.csv"));
    EXPECT_EQ(desktop_.Texts(), QStringList({Refusal(folder_ / "in/a\\xff.csv")}));
}
#endif

}  // namespace
}  // namespace tabulon::test
