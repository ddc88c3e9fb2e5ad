#include "filelist/command_line_files.h"

#include "filelist/path_helpers.h"

namespace tabulon {
namespace {

bool IsAbsolute(const QString& path, PathStyle style) {
    if (style == PathStyle::Posix) {
        return path.startsWith(QLatin1Char('/'));
    }
    // A drive letter with its separator, or a network path.
    const bool drive = path.size() >= 3 && path[0].isLetter() && path[1] == QLatin1Char(':') &&
                       (path[2] == QLatin1Char('\\') || path[2] == QLatin1Char('/'));
    return drive || path.startsWith(QLatin1Char('\\'));
}

}  // namespace

QStringList CommandLineFiles(const QStringList& arguments, const QString& workingFolder,
                             PathStyle style) {
    QStringList paths;
    for (const QString& argument : arguments) {
        if (argument.isEmpty()) {
            continue;
        }
        const QString path =
            IsAbsolute(argument, style) ? argument : JoinPath(workingFolder, argument, style);
        paths.append(NormalizeSlashes(path, style));
    }
    return paths;
}

}  // namespace tabulon
