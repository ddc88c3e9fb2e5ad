// Links and owners shaped as Windows shapes them, for the cases of links in folders that others
// may add files to. Free of <windows.h>, whose macros (ReplaceFile, ...) would rename the
// program's own functions. Each maker returns why it could not, or "" when it could.
#pragma once

#include <string>

namespace tabulon::test {

// Makes `link` a symbolic link to the file `target`, a relative one when `target` is relative.
// Only administrators may, unless developer mode is on.
std::string MakeSymbolicLink(const std::string& link, const std::string& target);

// Makes `link` a new folder that is a junction to the folder at the absolute path `target`.
std::string MakeJunction(const std::string& link, const std::string& target);

// Makes the Guests group the owner of `path` itself, a link not followed: an owner that is
// neither the user nor trusted like the system. It takes the right to restore files, which
// administrators hold.
std::string GiveToGuests(const std::string& path);

// Lets everyone add files and folders to `folder`.
std::string OpenToEveryone(const std::string& folder);

}  // namespace tabulon::test
