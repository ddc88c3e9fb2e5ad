#include "filelist/dropped_paths.h"

#include <QDir>
#include <QUrl>

namespace tabulon {

QStringList LocalFilePaths(const QMimeData& data) {
    QStringList paths;
    for (QUrl url : data.urls()) {
        if (!url.isLocalFile()) {
            continue;
        }
        if (url.host() == QLatin1String("localhost")) {
            url.setHost(QString());
        } else if (!url.host().isEmpty()) {
            continue;
        }
        paths.append(QDir::toNativeSeparators(url.toLocalFile()));
    }
    return paths;
}

}  // namespace tabulon
