// Which file a path names, so that two spellings of one path, or a link to it, count as one
// file: its device and inode on POSIX, its volume serial number and file index on Windows,
// whose C runtime gives every file the inode 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

namespace tabulon {

struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t index = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
    friend bool operator<(const FileIdentity& a, const FileIdentity& b) {
        return std::tie(a.device, a.index) < std::tie(b.device, b.index);
    }
};

// The identity of the file `path` names (links followed); none when it cannot be looked at.
std::optional<FileIdentity> IdentifyFile(const std::string& path);

}  // namespace tabulon
