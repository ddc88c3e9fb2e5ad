// Tidying a path before it is listed: doubled separators collapse, a network path keeps its
// leading pair.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "platform/paths.h"

namespace tabulon {

// Files named from outside the program, by the command line or a drop.
struct NamedFiles {
    QStringList paths;            // to list, in the order given
    QStringList unreadableNames;  // left out, escaped as EscapedNarrowBytes gives them
};

// What a person is told about a name left out because it does not decode in the narrow code
// page: no text the program holds could open that file.
QString UnreadableNameRefusal(const QString& escapedName);

// Each pair of separators becomes one, in a single left-to-right pass (so three become two). A
// leading run of separators becomes exactly two in the Windows style (a network path, even from
// a single one) and exactly one in the POSIX style, where network paths have no such form.
QString NormalizeSlashes(const QString& path, PathStyle style = kNativePathStyle);

// The root an absolute `path` starts with, with its separator: "/", "C:\", "\\server\share\".
// Empty for a relative path.
QString RootOf(const QString& path, PathStyle style = kNativePathStyle);

// True when `path` names a folder that is no symbolic link.
using PlainFolderTest = std::function<bool(const QString& path)>;

// `path` with its "." parts and empty parts left out, and each "folder/.." pair left out where
// `isPlainFolder` holds for the path up to that folder: there the pair names what the system
// takes it to name. After a link, a missing folder or a file, ".." stays, since the system
// would go back from the link's target or fail. ".." right after a root names the root. A
// path that ends in "." or ".." names a folder and keeps a trailing separator.
QString WithoutDotParts(const QString& path, const PlainFolderTest& isPlainFolder,
                        PathStyle style = kNativePathStyle);

}  // namespace tabulon
