/*
 * Answers the wine question for builds off Windows: always false.
 */
#include "support/under_wine.h"

namespace tabulon::test {

bool UnderWine() { return false; }

}  // namespace tabulon::test
