// The paths the list takes from dropped URLs.
#pragma once

#include <QMimeData>
#include <QUrl>
#include <initializer_list>

#include "filelist/dropped_paths.h"

namespace tabulon::test {

// Packs the URLs into MIME data as a drag carries them and returns the paths and the unreadable
// names together.
inline NamedFiles Dropped(std::initializer_list<const char*> urls) {
    QList<QUrl> list;
    for (const char* url : urls) {
        list.append(QUrl(QString::fromUtf8(url)));
    }
    QMimeData data;
    data.setUrls(list);
    return LocalFilePaths(data);
}

// For tests that need only the kept paths, in order.
inline QStringList DroppedUrls(std::initializer_list<const char*> urls) {
    return Dropped(urls).paths;
}

}  // namespace tabulon::test
