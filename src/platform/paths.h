// Path texts in either style, so the same rules can be checked on Windows examples (drive
// letters, \\server\share) and on the POSIX paths this program uses.
#pragma once

#include <QString>

namespace tabulon {

enum class PathStyle { Windows, Posix };

#if defined(_WIN32)
inline constexpr PathStyle kNativePathStyle = PathStyle::Windows;
#else
inline constexpr PathStyle kNativePathStyle = PathStyle::Posix;
#endif

QChar Separator(PathStyle style = kNativePathStyle);

// The text after the last separator; the whole text without one; empty when it ends with one.
QString FileNameOf(const QString& path, PathStyle style = kNativePathStyle);

// `folder` without trailing separators, except that a root keeps its own ("/", "C:\").
QString WithoutTrailingSeparator(const QString& folder, PathStyle style = kNativePathStyle);

// The folder that holds `path`: the text before its last separator, without trailing
// separators except at a root; empty when there is no separator.
QString FolderOf(const QString& path, PathStyle style = kNativePathStyle);

// `folder` and `name` with exactly one separator between them.
QString JoinPath(const QString& folder, const QString& name, PathStyle style = kNativePathStyle);

// True when the last-modified time of the path can be read; never fails.
bool PathExists(const QString& path);

}  // namespace tabulon
