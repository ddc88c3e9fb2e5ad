/*
 * Pure string routines on Windows-style or POSIX-style paths; the file system is reached only
 * through the caller's folder test. RootLength finds where an absolute path's root ends. RootOf
 * and WithoutDotParts build on it, keeping the root as given and tidying only what follows it.
 */
#include "filelist/path_helpers.h"

namespace tabulon {
namespace {

QString CollapsePairs(QStringView text, QChar separator) {
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        result.append(text[i]);
        if (text[i] == separator && i + 1 < text.size() && text[i + 1] == separator) {
            ++i;
        }
    }
    return result;
}

// The length of the root `path` starts with, such as "/", "C:\" or "\\server\share\"; 0 for a
// relative path.
qsizetype RootLength(const QString& path, PathStyle style) {
    const QChar separator = Separator(style);
    if (style == PathStyle::Posix) {
        return path.startsWith(separator) ? 1 : 0;
    }
    if (path.size() >= 3 && path[0].isLetter() && path[1] == QLatin1Char(':') &&
        path[2] == separator) {
        return 3;
    }
    if (!path.startsWith(separator)) {
        return 0;
    }
    // A network path's root holds its server and its share.
    qsizetype end = 2;
    // The scan starts after the two leading separators, and each pass ends just past the next
    // separator: once for the server, once for the share. A missing separator ends the root at the
    // path's end. For example, "\\srv\share\a" moves end from 2 to 6 to 12, giving the root
    // "\\srv\share\".
    for (int part = 0; part < 2 && end < path.size(); ++part) {
        const qsizetype next = path.indexOf(separator, end);
        end = next < 0 ? path.size() : next + 1;
    }
    return end;
}

}  // namespace

QString UnreadableNameRefusal(const QString& escapedName) {
    return QStringLiteral(
               "%1 was left out, because its name is not valid in this system's character "
               "encoding.")
        .arg(escapedName);
}

QString RootOf(const QString& path, PathStyle style) { return path.left(RootLength(path, style)); }

QString NormalizeSlashes(const QString& path, PathStyle style) {
    const QChar separator = Separator(style);
    if (!path.startsWith(separator)) {
        return CollapsePairs(path, separator);
    }
    qsizetype rest = 1;
    while (rest < path.size() && path[rest] == separator) {
        ++rest;
    }
    const QString lead = style == PathStyle::Windows ? QString(2, separator) : QString(separator);
    return lead + CollapsePairs(QStringView(path).mid(rest), separator);
}

QString WithoutDotParts(const QString& path, const PlainFolderTest& isPlainFolder,
                        PathStyle style) {
    const QChar separator = Separator(style);
    const QString root = RootOf(path, style);
    const qsizetype rootLength = root.size();
    const QStringList parts = path.mid(rootLength).split(separator);
    QStringList kept;
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QLatin1String(".")) {
            continue;
        }
        if (part == QLatin1String("..")) {
            // In a relative path, a leading ".." has no folder to cancel, so it falls through and
            // is kept.
            if (kept.isEmpty() && rootLength > 0) {
                continue;
            }
            // A kept ".." is never cancelled by another "..". The test checks the path up to the
            // folder being left: for "/a/b/../c" it asks about "/a/b" and, if that holds, yields
            // "/a/c".
            if (!kept.isEmpty() && kept.back() != QLatin1String("..") &&
                isPlainFolder(root + kept.join(separator))) {
                kept.removeLast();
                continue;
            }
        }
        kept.append(part);
    }
    QString result = root + kept.join(separator);
    const QString& last = parts.back();
    const bool namesFolder =
        last.isEmpty() || last == QLatin1String(".") || last == QLatin1String("..");
    // The size check stops a lone "." from gaining a separator. A path reduced to its bare root
    // gets none either, because kept is empty and the root already ends in one.
    if (namesFolder && !kept.isEmpty() && parts.size() > 1) {
        result += separator;
    }
    return result;
}

}  // namespace tabulon
