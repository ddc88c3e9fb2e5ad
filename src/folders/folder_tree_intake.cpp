#include "folders/folder_tree_intake.h"

#include <QStringList>

#include "folders/folder_queries.h"
#include "platform/file_status.h"
#include "platform/paths.h"

namespace tabulon {
namespace {

constexpr int kHiddenArchive = attribute::kHidden | attribute::kArchive;

// Each file costs a few system calls; this many make about one unit of the pacer's work.
constexpr std::size_t kWorkPerFile = 256;

}  // namespace

void TakeFilesInFolderTree(const QString& folder, const QString& pattern, ErrorTrap& trap,
                           Desktop& desktop, const YieldFunction& yield,
                           const std::function<void(const QString&)>& take) {
    QStringList folders;
    trap.Step(114, [&] { folders.append(folder + Separator()); });
    trap.Step(116, [&] { GetSubDirectories2016(folders, true, desktop, yield); });
    // A folder with many files must not hold the window until its last name is taken.
    Pacer pacer(yield);
    for (QString& entry : folders) {
        trap.Step(120, [&] { entry.chop(1); });
        FileNameArray names;
        trap.Step(122, [&] { names = ListFilesByPattern(entry, pattern); });
        for (int index = 1; index <= names.UpperBound(); ++index) {
            const QString& name = names.At(index);
            if (trap.Test(126, [&] { return name.startsWith(QLatin1Char('~')); })) {
                continue;
            }
            QString path;
            trap.Step(128, [&] { path = entry + Separator() + name; });
            // A failed attribute query counts as passing: the file is still taken.
            if (trap.Test(132, [&] { return IsExistingFile(path); }) &&
                trap.Test(132, [&] { return FileAttributes(path) != kHiddenArchive; })) {
                trap.Step(132, [&] { take(path); });
            }
            pacer.Tick(kWorkPerFile);
        }
    }
}

}  // namespace tabulon
