// A deliberately simple transposition: it splits every line again for every output line. Slow,
// but plainly right; the engine is checked against it.
#pragma once

#include <string>

namespace tabulon::test {

std::string NaiveTranspose(const std::string& text, const std::string& delimiter);

}  // namespace tabulon::test
