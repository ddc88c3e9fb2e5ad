#include "platform/paths.h"

namespace tabulon {

QChar Separator(PathStyle style) {
    return style == PathStyle::Windows ? QLatin1Char('\\') : QLatin1Char('/');
}

QString FileNameOf(const QString& path, PathStyle style) {
    return path.mid(path.lastIndexOf(Separator(style)) + 1);
}

QString WithoutTrailingSeparator(const QString& folder, PathStyle style) {
    const QChar separator = Separator(style);
    qsizetype end = folder.size();
    while (end > 0 && folder[end - 1] == separator) {
        --end;
    }
    if (end == folder.size()) {
        return folder;
    }
    const bool isDrive = style == PathStyle::Windows && end == 2 && folder[1] == QLatin1Char(':');
    if (end == 0 || isDrive) {
        return folder.left(end) + separator;
    }
    return folder.left(end);
}

QString FolderOf(const QString& path, PathStyle style) {
    const qsizetype last = path.lastIndexOf(Separator(style));
    return last < 0 ? QString() : WithoutTrailingSeparator(path.left(last + 1), style);
}

QString JoinPath(const QString& folder, const QString& name, PathStyle style) {
    if (folder.isEmpty() || folder.endsWith(Separator(style))) {
        return folder + name;
    }
    return folder + Separator(style) + name;
}

}  // namespace tabulon
