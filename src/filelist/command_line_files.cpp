/*
 * Turns raw command-line arguments into paths for the list: empty ones are skipped, ones that
 * don't decode are kept apart as escaped bytes, and the rest are made absolute, slash-normalized
 * and freed of dot parts.
 */
#include "filelist/command_line_files.h"

#include "platform/narrow_code_page.h"
#include "platform/program_arguments.h"

namespace tabulon {
namespace {

bool IsAbsolute(const QString& path, PathStyle style) {
    if (style == PathStyle::Posix) {
        return path.startsWith(QLatin1Char('/'));
    }
    // A drive letter with its separator, or a network path.
    const bool drive = path.size() >= 3 && path[0].isLetter() && path[1] == QLatin1Char(':') &&
                       (path[2] == QLatin1Char('\\') || path[2] == QLatin1Char('/'));
    // In Windows style, "C:\a" and "C:/a" count as absolute but "C:a" does not, since its third
    // character is no separator. Any leading backslash counts as absolute too, covering both
    // "\dir" and "\\server\share".
    return drive || path.startsWith(QLatin1Char('\\'));
}

}  // namespace

NamedFiles CommandLineFiles(const QByteArrayList& arguments, const QString& workingFolder,
                            PathStyle style, const PlainFolderTest& isPlainFolder) {
    NamedFiles named;
    for (const QByteArray& argument : arguments) {
        if (argument.isEmpty()) {
            continue;
        }
        if (!DecodesCleanly(argument)) {
            named.unreadableNames.append(EscapedNarrowBytes(argument));
            continue;
        }
        const QString text = ArgumentText(argument);
        const QString path = IsAbsolute(text, style) ? text : JoinPath(workingFolder, text, style);
        named.paths.append(WithoutDotParts(NormalizeSlashes(path, style), isPlainFolder, style));
    }
    return named;
}

}  // namespace tabulon
