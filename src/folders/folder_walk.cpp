// GetSubDirectories2016 of folder_queries.h: the level-by-level walk below a list of folders.
// The numbers given to the error trap are the step labels the error report names; steps that
// cannot fail carry none.
#include <QHash>
#include <exception>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>

#include "folders/folder_queries.h"
#include "platform/error_report.h"
#include "platform/failure.h"
#include "platform/file_status.h"
#include "platform/folder_reader.h"
#include "platform/paths.h"
#include "platform/system_path.h"

namespace tabulon {
namespace {

constexpr int kSystemHiddenFolder = attribute::kDirectory | attribute::kSystem | attribute::kHidden;
constexpr int kSystemHiddenLink = kSystemHiddenFolder | attribute::kReparsePoint;

// Whole values, not bits: a system and hidden folder that is also an archive (54) is walked.
bool IsWalkable(const QString& folder) {
    const int attributes = FileAttributes(folder);
    return (attributes != kSystemHiddenFolder && attributes != kSystemHiddenLink) ||
           IsRootFolder(folder);
}

// The folders whose listing failed this way leave the list; other listing failures do not.
bool RemovesFolder(const std::string& failure) {
    return failure == "Permission denied" || failure == "Path not found";
}

// Removes, in one pass, as many of the first copies of each path as `removals` counts for it.
void RemoveFirstCopies(QStringList& folders, QHash<QString, int>& removals) {
    QStringList kept;
    kept.reserve(folders.size());
    for (const QString& folder : std::as_const(folders)) {
        const auto removal = removals.find(folder);
        if (removal != removals.end() && removal.value() > 0) {
            --removal.value();
        } else {
            kept.append(folder);
        }
    }
    folders = std::move(kept);
}

class FolderWalk {
public:
    FolderWalk(Desktop& desktop, YieldFunction yield)
        : yield_(yield ? std::move(yield) : [&desktop] { desktop.Yield(); }),
          trap_(desktop, QStringLiteral("in Pellmark2021/08/31.AddFolder.GetSubDirectories2016 ")) {
    }

    // One level: lists the subfolders of every entry, walks them one level deeper, then appends
    // them all, so the list comes out in level order with one call per level of the tree.
    void Walk(QStringList& folders, bool recurse) {
        QStringList found;
        ListEveryFolder(folders, found);
        if (recurse && !found.isEmpty()) {
            trap_.Step(150, [&] { Walk(found, true); });
        }
        AppendWalkable(found, folders);
    }

private:
    void ListEveryFolder(QStringList& folders, QStringList& found) {
        // A failed folder leaves the list once the pass is over: removing it at once would cost
        // a search of the list per failure.
        QHash<QString, int> removals;
        for (const QString& folder : std::as_const(folders)) {
            if (!IsFolder(folder)) {
                continue;
            }
            const std::optional<std::string> failure = ListFolder(folder, found);
            if (failure && RemovesFolder(*failure)) {
                trap_.Step(146, [&] { ++removals[folder]; });
            }
        }
        if (!removals.isEmpty()) {
            trap_.Step(148, [&] { RemoveFirstCopies(folders, removals); });
        }
    }

    // Appends the subfolders of `folder` to `found`. A failure to open or list it ends its
    // listing quietly and comes back as its description.
    std::optional<std::string> ListFolder(const QString& folder, QStringList& found) {
        try {
            FolderReader reader(folder);
            trap_.Step(114, [this] { yield_(); });
            if (!IsWalkable(folder)) {
                return std::nullopt;
            }
            met_.insert(reader.Identity());
            while (const std::optional<FolderEntry> entry = reader.Next()) {
                if (entry->isFolder) {
                    AddSubfolder(folder, *entry, found);
                }
            }
        } catch (const std::exception& failure) {
            return DescribeException(failure);
        }
        return std::nullopt;
    }

    void AddSubfolder(const QString& folder, const FolderEntry& entry, QStringList& found) {
        trap_.Step(120, [this] { yield_(); });
        // A link can lead back to a folder met before, an ancestor even; going in again would
        // list the same folders over and over until the paths grew too long.
        if (!entry.nameDecodes || HasUnsafeChar(entry.name) || !met_.insert(entry.id).second) {
            return;
        }
        QString path;
        trap_.Step(132, [&] { path = folder + entry.name + Separator(); });
        // Paths of any length are walked; one the system cannot take is reported, not dropped
        // unseen.
        if (trap_.Step(124, [&] { RequireWholePathLength(path); })) {
            trap_.Step(134, [&] { found.append(path); });
        }
    }

    void AppendWalkable(const QStringList& found, QStringList& folders) {
        folders.reserve(folders.size() + found.size());
        for (const QString& folder : found) {
            if (!IsFolder(folder)) {
                continue;
            }
            trap_.Step(156, [this] { yield_(); });
            if (trap_.Test(158, [&] { return IsWalkable(folder); })) {
                trap_.Step(160, [&] { folders.append(folder); });
            }
        }
    }

    YieldFunction yield_;
    ErrorTrap trap_;
    // Every folder listed or found so far, by device and inode, whatever path led to it.
    std::unordered_set<FolderId, FolderIdHash> met_;
};

}  // namespace

void GetSubDirectories2016(QStringList& folders, bool recurse, Desktop& desktop,
                           const YieldFunction& yield) {
    FolderWalk(desktop, yield).Walk(folders, recurse);
}

}  // namespace tabulon
