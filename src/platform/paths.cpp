#include "platform/paths.h"

#include <sys/stat.h>

#include "platform/system_path.h"

namespace tabulon {

QChar Separator(PathStyle style) {
    return style == PathStyle::Windows ? QLatin1Char('\\') : QLatin1Char('/');
}

QString FileNameOf(const QString& path, PathStyle style) {
    return path.mid(path.lastIndexOf(Separator(style)) + 1);
}

QString JoinPath(const QString& folder, const QString& name, PathStyle style) {
    if (folder.isEmpty() || folder.endsWith(Separator(style))) {
        return folder + name;
    }
    return folder + Separator(style) + name;
}

bool PathExists(const QString& path) {
    if (path.isEmpty() || !IsValidPathText(path)) {
        return false;
    }
    struct stat status {};
    return ::stat(SystemPath(path).constData(), &status) == 0;
}

}  // namespace tabulon
