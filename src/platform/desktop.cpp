/*
 * Counts the result text of a multi-select dialog the way OpenFilesResultLength declares it.
 */
#include "platform/desktop.h"

#include "platform/paths.h"

namespace tabulon {

qsizetype OpenFilesResultLength(const QStringList& paths) {
    if (paths.size() == 1) {
        return paths.front().size();
    }
    // An empty list gives 0; a folder of 4 characters with names of 5 and 2 gives 4+6+3 = 13.
    qsizetype length = paths.isEmpty() ? 0 : FolderOf(paths.front()).size();
    for (const QString& path : paths) {
        length += 1 + FileNameOf(path).size();
    }
    return length;
}

}  // namespace tabulon
