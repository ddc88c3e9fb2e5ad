#include <windows.h>

#include "platform/wide_path.h"

namespace tabulon {
namespace {

// Folders end at 248 units, files at 260 (MAX_PATH); past the shorter, the prefix is needed.
constexpr std::size_t kLongestPlainPath = 247;

std::wstring FromUtf8(const std::string& text) {
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    // With no output buffer the call returns the UTF-16 length; the explicit input size means no
    // NUL is counted.
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::wstring FullPath(const std::wstring& path) {
    // Asked with no buffer, GetFullPathNameW returns the size including the NUL; the second call
    // returns the length without it, which the resize trims to.
    std::wstring full(::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr), L'\0');
    const DWORD length =
        ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    full.resize(length);
    return full;
}

}  // namespace

std::wstring WidePath(const std::string& path) {
    std::wstring wide = FromUtf8(path);
    // A path of 247 units stays plain, and one of 248 or more gets the prefix, unless it already
    // has one.
    if (wide.size() <= kLongestPlainPath || wide.starts_with(LR"(\\?\)")) {
        return wide;
    }
    // The prefix turns off the tidying of separators, "." and "..": the full path does it first.
    const std::wstring full = FullPath(wide);
    // A path GetFullPathNameW cannot resolve gives length 0 and is passed on without the prefix.
    if (full.empty()) {
        return wide;
    }
    if (full.starts_with(LR"(\\)")) {
        return LR"(\\?\UNC\)" + full.substr(2);
    }
    return LR"(\\?\)" + full;
}

std::string Utf8(const std::wstring& text) {
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    const int length =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

}  // namespace tabulon
