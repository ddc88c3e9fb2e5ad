// File-system queries shared by every way of adding files: folder and file tests, a name's
// characters, wildcard listing of a folder's files, and the level-by-level folder walk.
#pragma once

#include <QString>
#include <QStringList>

#include "platform/desktop.h"
#include "platform/pacer.h"

namespace tabulon {

// True for an existing folder, with or without a trailing separator; never fails.
bool IsFolder(const QString& path);

// True for an existing folder reached without a symbolic link at its end; never fails.
bool IsPlainFolder(const QString& path);

// True only for an existing regular file whose path the narrow code page writes; never fails.
bool IsExistingFile(const QString& path);

// True when `path`, handed over as text that was decoded for us (by a file dialog), may show bytes
// that did not decode: half a surrogate pair, or a U+FFFD where no file has that very name. A
// file whose name holds the character itself is taken; never fails.
bool MayShowUndecodedBytes(const QString& path);

// True when the narrow code page cannot write a name, or it holds a control character (U+0000 to
// U+001F, U+007F to U+009F) or a "?".
bool HasUnsafeChar(const QString& name);

// Bare file names indexed from 1 to UpperBound(); with no name, UpperBound() is 0 and element 0
// is the empty text.
class FileNameArray {
public:
    int UpperBound() const;
    const QString& At(int index) const;

private:
    friend FileNameArray ListFilesByPattern(const QString& folder, const QString& pattern);
    QStringList names_;  // names_[0] is unused
};

// The files (hidden ones included, folders never) of `folder` whose names match `pattern`
// ("*", "?", letters without regard to case, "*.*" matches every name). A failing listing
// throws to the calling handler.
FileNameArray ListFilesByPattern(const QString& folder, const QString& pattern);

// Appends every folder below the entries of `folders`, level by level, each path ending with a
// separator. Reports unexpected failures through `desktop`; yields to the event loop through
// `yield`, or through `desktop` when none is given.
void GetSubDirectories2016(QStringList& folders, bool recurse, Desktop& desktop,
                           const YieldFunction& yield = {});

}  // namespace tabulon
