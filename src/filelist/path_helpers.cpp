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

}  // namespace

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

}  // namespace tabulon
