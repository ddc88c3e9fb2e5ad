// Following the links at the end of a path that is to be written, each only where the owner of
// the link may be trusted: a link that someone else planted in a folder open to all must not
// send a result over a file of the user's.
#pragma once

#include <string>
#include <string_view>

#include "platform/failure.h"

namespace tabulon {

// The path that writing to `path` replaces: the links at its end followed one at a time, or
// `path` itself when they lead nowhere. A link in a folder that others may add files to (on
// POSIX a sticky, world-writable one, as in the kernel's fs.protected_symlinks rule) is followed
// only when the user or the folder's owner owns it; otherwise the Failure names the link. Links
// among the folders on the way are the system's to follow.
std::string FollowTrustedLinks(const std::string& path);

// The failure for `link`, a link of the given kind ("symbolic link", "junction") that is not
// followed.
Failure UntrustedLink(const std::string& link, std::string_view kind);

}  // namespace tabulon
