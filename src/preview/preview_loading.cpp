/*
 * Loads a file's preview table, passing the path as system bytes and the delimiter as a byte view.
 * Any failure comes back as text in place of a table.
 */
#include "preview/preview_loading.h"

#include <exception>
#include <string_view>

#include "platform/error_report.h"
#include "platform/system_path.h"

namespace tabulon {

LoadedPreview LoadPreview(const QString& path, const ReadingOptions& reading,
                          const QByteArray& delimiter) {
    try {
        return {PreviewFile(SystemPath(path).toStdString(), reading,
                            std::string_view(delimiter.constData(),
                                             static_cast<std::size_t>(delimiter.size()))),
                {}};
    } catch (const std::exception& failure) {
        // Any std::exception becomes failure text instead of escaping, including a rejected path
        // text from SystemPath.
        return {std::nullopt, FailureText(failure)};
    }
}

}  // namespace tabulon
