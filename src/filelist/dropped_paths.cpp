#include "filelist/dropped_paths.h"

#include <QDir>
#include <QUrl>

#include "platform/narrow_code_page.h"
#include "platform/paths.h"

namespace tabulon {

NamedFiles LocalFilePaths(const QMimeData& data) {
    NamedFiles named;
    for (QUrl url : data.urls()) {
        if (!url.isLocalFile()) {
            continue;
        }
        if (url.host() == QLatin1String("localhost")) {
            url.setHost(QString());
        } else if (!url.host().isEmpty() && kNativePathStyle == PathStyle::Posix) {
            // Windows reaches another computer's share by a network path; POSIX has no such form.
            continue;
        }
        // The decoded path shows bytes that are no text as U+FFFD; the encoded one keeps them.
        const QByteArray bytes =
            QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        if (DecodesCleanly(bytes)) {
            named.paths.append(QDir::toNativeSeparators(url.toLocalFile()));
        } else {
            named.unreadableNames.append(EscapedNarrowBytes(bytes));
        }
    }
    return named;
}

}  // namespace tabulon
