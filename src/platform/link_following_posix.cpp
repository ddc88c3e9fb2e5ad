#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/link_following.h"

namespace tabulon {
namespace {

// The kernel gives up after as many links in a row (MAXSYMLINKS).
constexpr int kMostHops = 40;

// The folder that holds `path`, with its trailing separator; empty for a bare name.
std::string FolderPart(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The kernel's rule for links in sticky folders that everyone may write to (fs.protected_symlinks),
// applied whether or not the kernel applies it: anyone could have planted a link there.
bool MayFollow(const std::string& link, const struct stat& linkStatus) {
    if (linkStatus.st_uid == ::geteuid()) {
        return true;
    }
    const std::string folderPart = FolderPart(link);
    struct stat folder {};
    if (::stat(folderPart.empty() ? "." : folderPart.c_str(), &folder) != 0) {
        ThrowSystemError(errno, link);
    }
    constexpr mode_t kOpenToAll = S_ISVTX | S_IWOTH;
    return (folder.st_mode & kOpenToAll) != kOpenToAll || linkStatus.st_uid == folder.st_uid;
}

// What the link says, as a path from where the link is.
std::string NextHop(const std::string& link, std::size_t length) {
    std::string content(length + 1, '\0');
    for (;;) {
        const ssize_t got = ::readlink(link.c_str(), content.data(), content.size());
        if (got < 0) {
            ThrowSystemError(errno, link);
        }
        // A link made longer meanwhile fills the buffer; look again with room to spare.
        if (static_cast<std::size_t>(got) < content.size()) {
            content.resize(static_cast<std::size_t>(got));
            break;
        }
        content.resize(content.size() * 2);
    }
    return content.starts_with('/') ? content : FolderPart(link) + content;
}

}  // namespace

std::string FollowTrustedLinks(const std::string& path) {
    // Links that lead nowhere, or round in a loop, are replaced themselves: nothing is written
    // through them, so whoever made them does not matter.
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode) ||
        ::stat(path.c_str(), &status) != 0) {
        return path;
    }
    std::string hop = path;
    for (int hops = 0; hops <= kMostHops; ++hops) {
        if (::lstat(hop.c_str(), &status) != 0) {
            return path;  // changed since: as if it led nowhere
        }
        if (!S_ISLNK(status.st_mode)) {
            return hop;
        }
        if (!MayFollow(hop, status)) {
            throw UntrustedLink(hop, "symbolic link");
        }
        hop = NextHop(hop, static_cast<std::size_t>(status.st_size));
    }
    return path;
}

}  // namespace tabulon
