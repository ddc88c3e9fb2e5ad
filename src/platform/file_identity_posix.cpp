/*
 * Identifies a file on POSIX by its device and inode, taken from stat, which follows links. An
 * empty path or a failed stat gives none.
 */
#include <sys/stat.h>

#include "platform/file_identity.h"

namespace tabulon {

std::optional<FileIdentity> IdentifyFile(const std::string& path) {
    struct stat status {};
    if (path.empty() || ::stat(path.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                        static_cast<std::uint64_t>(status.st_ino)};
}

}  // namespace tabulon
