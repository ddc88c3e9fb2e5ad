#include "support/file_tree.h"

#include <QFile>
#include <filesystem>

#include "support/temporary_folder.h"

namespace tabulon::test {

void MakeTree(const std::string& root, std::initializer_list<std::string_view> entries) {
    for (std::string_view entry : entries) {
        const std::filesystem::path path = root + "/" + std::string(entry);
        if (entry.ends_with('/')) {
            std::filesystem::create_directories(path);
        } else {
            std::filesystem::create_directories(path.parent_path());
            WriteBytes(path.string(), "");
        }
    }
}

QString PathText(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::vector<std::string> RelativeTo(const std::string& root, const QStringList& paths) {
    const std::string prefix = root + "/";
    std::vector<std::string> relative;
    for (const QString& path : paths) {
        std::string bytes = QFile::encodeName(path).toStdString();
        relative.push_back(bytes.starts_with(prefix) ? bytes.substr(prefix.size()) : bytes);
    }
    return relative;
}

std::vector<std::string> ListingOrder(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

}  // namespace tabulon::test
