/*
 * Marks a file hidden on Windows by adding the hidden attribute to the attributes it already has.
 */
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <gtest/gtest.h>
#include <windows.h>

#include "support/hidden.h"
#include "support/windows_files.h"

namespace tabulon::test {

void MakeHidden(const std::string& path) {
    SetAttributes(path, AttributesOf(path) | FILE_ATTRIBUTE_HIDDEN);
}

}  // namespace tabulon::test
