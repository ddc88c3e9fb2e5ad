// What a drop onto the list carries that the list can take: the local paths of files and folders.
#pragma once

#include <QMimeData>

#include "filelist/path_helpers.h"

namespace tabulon {

// The local paths among the dropped URLs, in the order the drag source gives them. A file
// manager sends them as a URI list; addresses of other computers and other schemes are no local
// paths and are left out. A path whose bytes do not decode in the narrow code page is left out
// and named among the unreadable names.
NamedFiles LocalFilePaths(const QMimeData& data);

}  // namespace tabulon
