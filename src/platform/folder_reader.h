// Reads the entries of one folder in the file system's order, telling folders from the rest and
// naming each folder by device and inode (volume serial number and file index on Windows), so a
// walk can tell when it meets a folder again.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/file_identity.h"

namespace tabulon {

// A folder is told apart as any file is.
using FolderId = FileIdentity;

struct FolderIdHash {
    std::size_t operator()(const FolderId& id) const {
        return std::hash<std::uint64_t>()(id.index * 31 + id.device);
    }
};

struct FolderEntry {
    QString name;
    bool nameDecodes = true;  // false when its bytes did not decode, each shown as U+FFFD
    bool isFolder = false;    // a folder, or a symbolic link that leads to one
    FolderId id;              // of the folder it is or leads to; only for folders
};

class FolderReader {
public:
    // Opens `folder` for reading. Throws Failure ("Path not found", "Permission denied", ...).
    explicit FolderReader(const QString& folder);
    FolderReader(const FolderReader&) = delete;
    FolderReader& operator=(const FolderReader&) = delete;
    ~FolderReader();

    // The folder that was opened, whatever path led to it.
    FolderId Identity() const { return identity_; }

    // The next entry other than "." and ".."; nothing at the end. Throws Failure when reading
    // fails.
    std::optional<FolderEntry> Next();

private:
    class Listing;  // the system's own, open while the reader lives

    std::unique_ptr<Listing> listing_;
    FolderId identity_;
};

}  // namespace tabulon
