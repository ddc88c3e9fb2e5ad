#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <gtest/gtest.h>
#include <windows.h>

#include "support/temporary_folder.h"
#include "support/windows_files.h"

namespace tabulon::test {

std::wstring PrefixedPath(const std::string& path) {
    return LR"(\\?\)" + FileSystemPath(path).wstring();
}

void SetAttributes(const std::string& path, int attributes) {
    EXPECT_NE(::SetFileAttributesW(PrefixedPath(path).c_str(), static_cast<DWORD>(attributes)), 0)
        << path;
}

int AttributesOf(const std::string& path) {
    return static_cast<int>(::GetFileAttributesW(PrefixedPath(path).c_str()));
}

std::string MakeDeepFolders(const std::string& root, const std::string& name, int depth) {
    std::string path = root;
    for (int level = 0; level < depth; ++level) {
        path += "\\" + name;
        // A failed level is recorded but the loop goes on; a depth of 0 gives root unchanged.
        EXPECT_NE(::CreateDirectoryW(PrefixedPath(path).c_str(), nullptr), 0) << path;
    }
    return path;
}

}  // namespace tabulon::test
