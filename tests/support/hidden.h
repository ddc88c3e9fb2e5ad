// Hiding a file the way the system does, so one fixture shows a hidden file everywhere.
#pragma once

#include <string>

namespace tabulon::test {

// Marks the file at `path` hidden: on Windows its hidden attribute; on POSIX its dot name
// already is the mark, and nothing changes.
void MakeHidden(const std::string& path);

}  // namespace tabulon::test
