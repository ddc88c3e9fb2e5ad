// The files that "Add All File(s) In Folder" and a dropped folder take from a folder tree.
#pragma once

#include <QString>
#include <functional>

#include "platform/desktop.h"
#include "platform/error_report.h"
#include "platform/pacer.h"

namespace tabulon {

// Hands every file of `folder` and of all folders below it, level by level, whose name matches
// `pattern` to `take`, as folder, separator and name, untidied. Names beginning with "~" (editors'
// temporary files) and files that are hidden and archive at once (regular dot-files) are left
// out. Each step reports a failure through `trap` under the "Add All" handler's labels and the
// walk goes on; long work yields through `yield`.
void TakeFilesInFolderTree(const QString& folder, const QString& pattern, ErrorTrap& trap,
                           Desktop& desktop, const YieldFunction& yield,
                           const std::function<void(const QString&)>& take);

}  // namespace tabulon
