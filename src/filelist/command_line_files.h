// The files named on the command line, as the list takes them: this is how a file manager's
// "Open With" hands files over, and what a conversion from the command line converts.
#pragma once

#include <QByteArrayList>
#include <QString>

#include "filelist/path_helpers.h"
#include "folders/folder_queries.h"
#include "platform/paths.h"

namespace tabulon {

// Each argument as a path to list, in the given order, written with the style's separators
// (NativePath): a relative one is taken from `workingFolder`, which Qt gives with "/" on Windows
// too (one that starts with "\" there from its drive or share), and every one is tidied by
// NormalizeSlashes, as a multi-file choice in "Add File(s)" is, then freed of "." and ".." parts by
// WithoutDotParts, so one file is not listed under two names. Whether a file exists is not checked;
// the conversion run reports one that is missing. An argument whose bytes do not decode
// (ArgumentText) names no text the program could open that file by, so it is left out. Empty
// arguments name no file.
NamedFiles CommandLineFiles(const QByteArrayList& arguments, const QString& workingFolder,
                            PathStyle style = kNativePathStyle,
                            const PlainFolderTest& isPlainFolder = IsPlainFolder);

}  // namespace tabulon
