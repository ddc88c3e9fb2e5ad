/*
 * Supplies path helpers and a private temporary folder per test. FileSystemPath and PathString
 * convert between the program's UTF-8 byte paths and std::filesystem paths; NativeSeparators and
 * GenericSeparators switch separators only on Windows. TemporaryFolder creates a randomly named
 * folder readable only by its owner and, on destruction, restores owner permissions throughout and
 * removes it, never throwing. The read, write and list helpers work on byte strings.
 */
#include "support/temporary_folder.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <vector>

namespace tabulon::test {

std::filesystem::path FileSystemPath(const std::string& path) {
#ifdef _WIN32
    // The program's paths are UTF-8 here; a plain string would be taken in the ANSI code page.
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
#else
    // On POSIX the bytes pass through unchanged.
    return path;
#endif
}

// The inverse of FileSystemPath: UTF-8 bytes on Windows, the native bytes elsewhere.
std::string PathString(const std::filesystem::path& path) {
#ifdef _WIN32
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
#else
    return path.string();
#endif
}

std::string NativeSeparators(std::string path) {
#ifdef _WIN32
    std::replace(path.begin(), path.end(), '/', '\\');
#endif
    return path;
}

std::string GenericSeparators(std::string path) {
#ifdef _WIN32
    std::replace(path.begin(), path.end(), '\\', '/');
#endif
    return path;
}

TemporaryFolder::TemporaryFolder() {
    std::random_device seed;
    std::mt19937_64 names(seed());
    const std::filesystem::path system = std::filesystem::temp_directory_path();
    // Names end in a random number below one billion; create_directory returns false when the name
    // exists, so a clash tries again, up to 100 times.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate =
            system / ("tabulon-test-" + std::to_string(names() % 1000000000));
        if (std::filesystem::create_directory(candidate)) {
            // The default replace option leaves only the owner's permissions.
            std::filesystem::permissions(candidate, std::filesystem::perms::owner_all);
            path_ = PathString(candidate);
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TemporaryFolder::~TemporaryFolder() {
#ifdef _WIN32
    // The \\?\ form reaches folders deeper than a plain path can name.
    const std::filesystem::path root = LR"(\\?\)" + FileSystemPath(path_).wstring();
#else
    const std::filesystem::path root = path_;
#endif
    // The error_code overloads report failures in `ignored` instead of throwing, which a
    // destructor must not do.
    std::error_code ignored;
    // Tests may have taken permissions away; give them back so everything can go.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             root, std::filesystem::directory_options::skip_permission_denied, ignored)) {
        // Adds owner permissions to each entry before the iterator steps into it, so a folder a
        // test locked is opened again before it is entered; nofollow leaves link targets alone.
        std::filesystem::permissions(
            entry.path(), std::filesystem::perms::owner_all,
            std::filesystem::perm_options::add | std::filesystem::perm_options::nofollow, ignored);
    }
    std::filesystem::remove_all(root, ignored);
}

// E.g. folder_ / "data.csv" gives the folder's path plus a native separator and "data.csv".
std::string TemporaryFolder::operator/(std::string_view name) const { return Below(path_, name); }

std::string Below(const std::string& folder, std::string_view name) {
    return folder + NativeSeparators("/" + std::string(name));
}

void WriteBytes(const std::string& path, std::string_view bytes) {
    // trunc replaces any earlier content; the stream is checked only after the write.
    std::ofstream file(FileSystemPath(path), std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::string ReadBytes(const std::string& path) {
    std::ifstream file(FileSystemPath(path), std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot read " + path);
    }
    // Reads to the end in binary mode, so bytes come back exactly as stored.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string ListNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(FileSystemPath(folder))) {
        names.push_back(PathString(entry.path().filename()));
    }
    // Sorted and joined with single spaces, so the result does not depend on listing order; an
    // empty folder gives "".
    std::sort(names.begin(), names.end());
    std::string joined;
    for (const std::string& name : names) {
        joined += (joined.empty() ? "" : " ") + name;
    }
    return joined;
}

}  // namespace tabulon::test
