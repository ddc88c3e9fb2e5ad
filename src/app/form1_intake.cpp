// The ways a person fills the list with their own files: "Add File(s)", "Add All File(s) In
// Folder", dropping files and folders on the list, and the output folder's "..." button.
#include <QDir>

#include "app/form1.h"
#include "filelist/path_helpers.h"
#include "folders/folder_picker.h"
#include "folders/folder_queries.h"
#include "folders/folder_tree_intake.h"
#include "platform/paths.h"

namespace tabulon {
namespace {

const QString kFolderPrompt = QStringLiteral("Please select folder:");

// What the open-file dialog's result may hold, counted as OpenFilesResultLength does.
constexpr int kDialogResultCharacters = 30000;

}  // namespace

// Asks for files through the desktop's dialog and appends each one whose name decodes, refusing
// the rest with a message.
void Form1::PushButton1_Click() {
    RunTrapped("PushButton1_Click", [this](ErrorTrap& trap) {
        Desktop::OpenFilesRequest request;
        trap.Step(106, [&] { request.maxResultCharacters = kDialogResultCharacters; });
        trap.Step(108, [&] {
            request.title = QStringLiteral("Add File(s) - Hold Ctrl to select multiple files");
        });
        trap.Step(110, [&] {
            request.filters = {{QStringLiteral("CSV Files (*.csv)"), QStringLiteral("*.csv")},
                               {QStringLiteral("Text Files (*.txt)"), QStringLiteral("*.txt")},
                               // Names without a dot are files too on this system.
                               {QStringLiteral("All Files (*.*)"), QStringLiteral("*")}};
        });
        Desktop::OpenFilesResult chosen;
        trap.Step(112, [&] { chosen = desktop_.ChooseFiles(request); });
        // When the dialog's result overflows the character limit, nothing is added and the folder
        // button is suggested instead.
        if (chosen.tooMany) {
            desktop_.ShowMessage(
                QStringLiteral("You've selected too many files to add.\r\rPlease try adding via "
                               "the \"Add All\" button."));
            return;
        }
        // The dialog hands names over decoded: one that did not decode shows a U+FFFD, and as
        // text it could name another file.
        const auto refusedUnreadable = [this](const QString& path) {
            // A name that may hold undecoded bytes is refused with a message rather than appended.
            if (!MayShowUndecodedBytes(path)) {
                return false;
            }
            desktop_.ShowMessage(UnreadableNameRefusal(QDir::toNativeSeparators(path)));
            return true;
        };
        // A single choice is appended as given, without NormalizeSlashes; only several go through
        // it.
        if (chosen.paths.size() == 1) {
            if (!refusedUnreadable(chosen.paths.front())) {
                trap.Step(122, [&] { listView1_->Append(chosen.paths.front()); });
            }
            return;
        }
        // A refused name skips only itself; the rest are still appended.
        for (const QString& path : std::as_const(chosen.paths)) {
            if (refusedUnreadable(path)) {
                continue;
            }
            QString tidied;
            trap.Step(138, [&] { tidied = NormalizeSlashes(path); });
            trap.Step(140, [&] { listView1_->Append(tidied); });
        }
    });
}

// Lets the user pick the output folder, starting at the last one picked here, and puts it into the
// output box, which stores it through Text1_Change.
void Form1::PushButton7_Click() {
    RunTrapped("PushButton7_Click", [this](ErrorTrap& trap) {
        QString chosen;
        trap.Step(100, [&] {
            chosen = PickFolder(desktop_, kFolderPrompt,
                                settings_.ReadSetting(QStringLiteral("LastFolderDot"), QString()));
        });
        // An empty result, as from a cancelled dialog, leaves the box and the stored folder as
        // they were.
        if (trap.Test(102, [&] { return chosen.isEmpty(); })) {
            return;
        }
        trap.Step(104, [&] { settings_.WriteSetting(QStringLiteral("LastFolderDot"), chosen); });
        // Appends Separator() when the folder lacks it, so the box always ends with one.
        if (trap.Test(104, [&] { return !chosen.endsWith(Separator()); })) {
            trap.Step(106, [&] { text1_->setText(chosen + Separator()); });
        } else {
            trap.Step(108, [&] { text1_->setText(chosen); });
        }
    });
}

// Asks for an extension and a folder, then appends every matching file in the folder tree under
// the hourglass.
void Form1::PushButton4_Click() {
    // Shared by the body and the settle step so that a cut-short scan gives back only a hold it
    // actually took.
    bool holdsHourglass = false;
    RunTrapped(
        "PushButton4_Click",
        [&](ErrorTrap& trap) {
            QString extension;
            trap.Step(100, [&] {
                extension = desktop_.AskText(
                    QStringLiteral("Enter file extension to load:\r\r(* for all files, txt for "
                                   "all txt files, doc for all doc files, etc.)"),
                    QString(),
                    settings_.ReadSetting(QStringLiteral("Extension"), QStringLiteral("csv")));
                // Kept even when the folder dialog is cancelled next.
                if (!extension.isEmpty()) {
                    settings_.WriteSetting(QStringLiteral("Extension"), extension);
                }
            });
            // An empty answer ends the handler before any folder is asked for.
            if (trap.Test(102, [&] { return extension.isEmpty(); })) {
                return;
            }
            QString folder;
            trap.Step(104, [&] {
                folder = PickFolder(desktop_, kFolderPrompt,
                                    settings_.ReadSetting(QStringLiteral("LastFolder"), QString()));
            });
            if (trap.Test(106, [&] { return folder.isEmpty(); })) {
                return;
            }
            trap.Step(333, [&] { settings_.WriteSetting(QStringLiteral("LastFolder"), folder); });
            QString pattern;
            // An answer of csv gives the pattern *.csv; * gives *.*.
            trap.Step(334, [&] { pattern = QStringLiteral("*.") + extension; });
            trap.Step(112, [&] {
                HoldHourglass(HourglassHolder::Scan);
                holdsHourglass = true;
            });
            AppendFilesInFolderTree(folder, pattern, trap);
            // Cleared before the release, so settle cannot release a second time if this step
            // fails.
            trap.Step(136, [&] {
                holdsHourglass = false;
                ReleaseHourglass(HourglassHolder::Scan);
            });
        },
        [&] {
            if (holdsHourglass) {
                ReleaseHourglass(HourglassHolder::Scan);
            }
        });
}

// Refuses each name that could not be decoded with its own message, then walks each dropped folder
// for all files and appends each dropped file as given.
void Form1::ListView1_OLEDragDrop(const QStringList& paths, const QStringList& unreadableNames) {
    RunTrapped("ListView1_OLEDragDrop", [&](ErrorTrap& trap) {
        for (const QString& name : unreadableNames) {
            desktop_.ShowMessage(UnreadableNameRefusal(name));
        }
        for (const QString& path : paths) {
            // A folder is walked with the pattern *.*, not the stored extension.
            if (trap.Test(100, [&] { return IsFolder(path); })) {
                AppendFilesInFolderTree(path, QStringLiteral("*.*"), trap);
            } else {
                trap.Step(102, [&] { listView1_->Append(path); });
            }
        }
    });
}

// Each file found is passed through NormalizeSlashes before it is appended; the paced yield lets
// the window repaint and throws if it is closed during the walk.
void Form1::AppendFilesInFolderTree(const QString& folder, const QString& pattern,
                                    ErrorTrap& trap) {
    TakeFilesInFolderTree(
        folder, pattern, trap, desktop_, PacedYield(),
        [this](const QString& path) { listView1_->Append(NormalizeSlashes(path)); });
}

}  // namespace tabulon
