// A deliberately simple transposition: every line split into fields as strings, then each
// output line joined from them. Slow, but plainly right; the engine is checked against it.
#pragma once

#include <string>

namespace tabulon::test {

// Fields cut at every `separator`, the plain rules.
std::string NaiveTranspose(const std::string& text, const std::string& delimiter,
                           char separator = ',');

}  // namespace tabulon::test
