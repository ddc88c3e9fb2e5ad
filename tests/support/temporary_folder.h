// A fresh folder under the system's temporary folder, removed with everything in it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tabulon::test {

class TemporaryFolder {
public:
    TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder();

    const std::string& Path() const { return path_; }
    // Path of `name` inside the folder; "/" in `name` becomes the system's separator.
    std::string operator/(std::string_view name) const;

private:
    std::string path_;
};

// The file system's path for a path text of the program's (UTF-8 on Windows), and back.
std::filesystem::path FileSystemPath(const std::string& path);
std::string PathString(const std::filesystem::path& path);

// The path of `name` below `folder`; "/" in `name` becomes the system's separator.
std::string Below(const std::string& folder, std::string_view name);

// `path` with each "/" turned into the system's separator, and back.
std::string NativeSeparators(std::string path);
std::string GenericSeparators(std::string path);

// Writes `bytes` to `path`, replacing what was there.
void WriteBytes(const std::string& path, std::string_view bytes);
// The whole content of `path`.
std::string ReadBytes(const std::string& path);
// Names in `folder`, sorted, without "." and "..".
std::string ListNames(const std::string& folder);

}  // namespace tabulon::test
