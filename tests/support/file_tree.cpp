/*
 * Builds fixture trees below a root and converts between path bytes and the Qt text the program
 * takes. MakeTree, RelativeTo and ListingOrder rely on the separator and path helpers from
 * temporary_folder, so the same test paths hold on Windows and POSIX.
 */
#include "support/file_tree.h"

#include <QFile>
#include <algorithm>
#include <filesystem>

#include "platform/system_path.h"
#include "support/temporary_folder.h"

namespace tabulon::test {

void MakeTree(const std::string& root, std::initializer_list<std::string_view> entries) {
    for (std::string_view entry : entries) {
        const std::filesystem::path path =
            FileSystemPath(NativeSeparators(root + "/" + std::string(entry)));
        // A trailing slash marks a folder; anything else is created as an empty file once its
        // parent folders exist.
        if (entry.ends_with('/')) {
            std::filesystem::create_directories(path);
        } else {
            std::filesystem::create_directories(path.parent_path());
            WriteBytes(PathString(path), "");
        }
    }
}

QString PathText(const std::string& path) {
#ifdef _WIN32
    return QString::fromStdString(path);  // UTF-8, as SystemPath gives it
#else
    // On POSIX the bytes are decoded as Qt decodes file names, so names that are not UTF-8 still
    // round-trip.
    return QFile::decodeName(QByteArray::fromStdString(path));
#endif
}

QString NativePathText(std::string_view posixPath) {
    QString path = QString::fromUtf8(posixPath.data(), static_cast<qsizetype>(posixPath.size()));
#ifdef _WIN32
    // E.g. "/data/x.csv" becomes "C:\data\x.csv".
    return QStringLiteral("C:") + path.replace(QLatin1Char('/'), QLatin1Char('\\'));
#else
    return path;
#endif
}

std::vector<std::string> RelativeTo(const std::string& root, const QStringList& paths) {
    const std::string prefix = NativeSeparators(root + "/");
    std::vector<std::string> relative;
    for (const QString& path : paths) {
        // Paths outside `root` are kept whole, as bytes; e.g. root "/t" and "/t/A/x.csv" give
        // "A/x.csv".
        std::string bytes = SystemPath(path).toStdString();
        relative.push_back(
            bytes.starts_with(prefix) ? GenericSeparators(bytes.substr(prefix.size())) : bytes);
    }
    return relative;
}

std::vector<std::string> ListingOrder(const std::string& folder) {
    std::vector<std::string> names;
    // Unsorted: directory_iterator yields entries in the file system's own order.
    for (const auto& entry : std::filesystem::directory_iterator(FileSystemPath(folder))) {
        names.push_back(PathString(entry.path().filename()));
    }
    return names;
}

}  // namespace tabulon::test
