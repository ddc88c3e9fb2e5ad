// A folder's entries as FolderReader gives them, by name, and a folder's identity.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/folder_reader.h"
#include "support/file_tree.h"

namespace tabulon::test {

inline std::map<std::string, FolderEntry> ReadAll(const std::string& folder) {
    std::map<std::string, FolderEntry> entries;
    FolderReader reader(PathText(folder));
    while (std::optional<FolderEntry> entry = reader.Next()) {
        entries[entry->name.toStdString()] = *entry;
    }
    return entries;
}

inline FolderId IdentityOf(const std::string& folder) {
    return FolderReader(PathText(folder)).Identity();
}

}  // namespace tabulon::test
