/*
 * Turns an errno value into the short description the error report shows, and throws it as
 * Failure. Common errors map to fixed phrases. For ENOENT, the path's parent folder is checked to
 * tell a missing file from a missing folder. Any other number falls back to strerror.
 */
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/failure.h"

namespace tabulon {
namespace {

bool ParentFolderExists(const std::string& path) {
    const auto slash = path.find_last_of('/');
    // A bare name lies in the current folder, which is taken to exist.
    if (slash == std::string::npos) {
        return true;
    }
    // "/x" has the parent "/", and "a/b/c" has "a/b".
    const std::string parent = slash == 0 ? std::string("/") : path.substr(0, slash);
    struct stat status {};
    // A parent that exists but is not a folder counts as missing.
    return ::stat(parent.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string Describe(int error, const std::string& path) {
    switch (error) {
        case ENOENT:
            return ParentFolderExists(path) ? "File not found" : "Path not found";
        case ENOTDIR:
        case ELOOP:
            return "Path not found";
        case EACCES:
        case EPERM:
        case EROFS:
        case ETXTBSY:
        case EBUSY:
            return "Permission denied";
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return "Disk full";
        case ENOMEM:
            return "Out of memory";
        case EISDIR:
            return "Path/File access error";
        case ENAMETOOLONG:
            return "Bad file name or number";
        case EMFILE:
        case ENFILE:
            return "Too many files";
        case EIO:
            return "Device I/O error";
        case EEXIST:
            return "File already exists";
        default:
            return std::strerror(error);
    }
}

}  // namespace

void ThrowSystemError(int error, const std::string& path) { throw Failure(Describe(error, path)); }

}  // namespace tabulon
