/*
 * Works on path text only, with the separator rules of either style, and touches no file system.
 * LastSeparator underlies FileNameOf and FolderOf, and FolderOf relies on WithoutTrailingSeparator
 * to keep roots whole.
 */
#include "platform/paths.h"

namespace tabulon {
namespace {

qsizetype LastSeparator(const QString& path, PathStyle style) {
    for (qsizetype at = path.size() - 1; at >= 0; --at) {
        if (IsSeparator(path[at], style)) {
            return at;
        }
    }
    return -1;
}

}  // namespace

QChar Separator(PathStyle style) {
    return style == PathStyle::Windows ? QLatin1Char('\\') : QLatin1Char('/');
}

bool IsSeparator(QChar character, PathStyle style) {
    return character == QLatin1Char('/') ||
           (style == PathStyle::Windows && character == QLatin1Char('\\'));
}

QString NativePath(const QString& path, PathStyle style) {
    if (style == PathStyle::Posix || path.startsWith(QLatin1String(R"(\\?\)"))) {
        return path;
    }
    QString native = path;
    native.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return native;
}

QString FileNameOf(const QString& path, PathStyle style) {
    // With no separator, LastSeparator gives -1, so mid(0) returns the whole path.
    return path.mid(LastSeparator(path, style) + 1);
}

QString WithoutTrailingSeparator(const QString& folder, PathStyle style) {
    qsizetype end = folder.size();
    while (end > 0 && IsSeparator(folder[end - 1], style)) {
        --end;
    }
    // A folder with no trailing separator, such as "C:", comes back unchanged.
    if (end == folder.size()) {
        return folder;
    }
    // For example, "C:\\" trims to end 2 and then gets one separator back as "C:\", and "///"
    // becomes "/".
    const bool isDrive = style == PathStyle::Windows && end == 2 && folder[1] == QLatin1Char(':');
    // A root keeps the separator it was written with.
    return end == 0 || isDrive ? folder.left(end + 1) : folder.left(end);
}

QString FolderOf(const QString& path, PathStyle style) {
    const qsizetype last = LastSeparator(path, style);
    // The slice keeps the last separator so that a root survives: "/x" gives "/", while "/a/b"
    // gives "/a/" and then "/a".
    return last < 0 ? QString() : WithoutTrailingSeparator(path.left(last + 1), style);
}

QString JoinPath(const QString& folder, const QString& name, PathStyle style) {
    // An empty folder gives the bare name, and a folder that already ends in a separator gets no
    // second one.
    if (folder.isEmpty() || IsSeparator(folder.back(), style)) {
        return folder + name;
    }
    return folder + Separator(style) + name;
}

}  // namespace tabulon
