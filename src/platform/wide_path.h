// Paths for the wide (UTF-16) Windows calls, which take names in every script and, through the
// \\?\ prefix, of any length.
#pragma once

#include <string>

namespace tabulon {

// The UTF-8 `path` for a wide call; one too long for the plain form is made absolute and given
// the \\?\ prefix (\\?\UNC\ for a share).
std::wstring WidePath(const std::string& path);

// The UTF-8 form of a wide text.
std::string Utf8(const std::wstring& text);

}  // namespace tabulon
