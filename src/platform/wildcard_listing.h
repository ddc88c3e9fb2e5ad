// File-name wildcards as people type them into a file dialog ("*.csv", "data?.txt"), and the
// listing of a folder's files by such a pattern.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace tabulon {

// "*" matches any run of characters, "?" any one character, letters match without regard to
// case, and a trailing ".*" also matches the plain end of a name, so "*.*" matches every name,
// with or without an extension.
bool MatchesWildcard(QStringView name, QStringView pattern);

// The names of the entries of `folder` that are not folders (hidden ones included), whose names
// decode and match `pattern`, in the file system's order. Throws Failure when the folder cannot be
// read.
QStringList ListMatchingFiles(const QString& folder, const QString& pattern);

}  // namespace tabulon
