/*
 * Does nothing on POSIX, where a leading dot already marks a file hidden.
 */
#include "support/hidden.h"

namespace tabulon::test {

void MakeHidden(const std::string&) {}

}  // namespace tabulon::test
