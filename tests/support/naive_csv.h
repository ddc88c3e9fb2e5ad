// A deliberately simple reading of standard CSV and its transposition: every record read into
// strings a byte at a time, then each output line joined and quoted. Slow, but plainly right;
// the engine's standard mode is checked against it.
#pragma once

#include <cstddef>
#include <string>

namespace tabulon::test {

struct NaiveCsvResult {
    std::string output;
    // The line (from 1) where a quoted field still open at the end opened; 0 when none is.
    std::size_t unclosedLine = 0;
};

NaiveCsvResult NaiveCsvTranspose(const std::string& text, const std::string& delimiter,
                                 char separator = ',');

}  // namespace tabulon::test
