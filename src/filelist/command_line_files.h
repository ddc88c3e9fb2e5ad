// The files named on the command line, as the list takes them: this is how a file manager's
// "Open With" hands files over.
#pragma once

#include <QString>
#include <QStringList>

#include "platform/paths.h"

namespace tabulon {

// Each argument as a path to list, in the given order: a relative one is taken from
// `workingFolder`, and every one is tidied by NormalizeSlashes, as a multi-file choice in "Add
// File(s)" is. Whether a file exists is not checked; the conversion run reports one that is
// missing. Empty arguments name no file and are left out.
QStringList CommandLineFiles(const QStringList& arguments, const QString& workingFolder,
                             PathStyle style = kNativePathStyle);

}  // namespace tabulon
