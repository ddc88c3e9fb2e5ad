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

// The separator the style writes.
QChar Separator(PathStyle style = kNativePathStyle);

// True for a character the style reads as a separator: Windows takes "/" as well as "\"; on
// POSIX "\" is an ordinary character of a name.
bool IsSeparator(QChar character, PathStyle style = kNativePathStyle);

// `path` as the style writes it: in the Windows style each "/" becomes "\", except in a path
// that starts with \\?\, which the system takes exactly as written. POSIX paths stay as they are.
// Every name from outside the program goes through it before it is listed or used.
QString NativePath(const QString& path, PathStyle style = kNativePathStyle);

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
