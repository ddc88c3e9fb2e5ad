// Files shaped as Windows shapes them, for the Windows-only cases: attribute bits, and folders
// deeper than MAX_PATH (260 characters). Free of <windows.h>, whose macros (Yield, ...) would
// rename the program's own functions.
#pragma once

#include <string>

namespace tabulon::test {

// The \\?\ form of an absolute path with backslashes, which takes a path of any length.
std::wstring PrefixedPath(const std::string& path);

// Gives `path` exactly the attribute bits `attributes` (attribute::kHidden, ...), as the
// Properties dialog or attrib would.
void SetAttributes(const std::string& path, int attributes);

// The attribute bits Windows holds for `path`.
int AttributesOf(const std::string& path);

// Makes a chain of `depth` folders named `name` below `root`, each through the \\?\ form, so
// the whole may be longer than a plain path can be; gives the deepest.
std::string MakeDeepFolders(const std::string& root, const std::string& name, int depth);

}  // namespace tabulon::test
