// Whether the tests run under wine rather than on Windows itself, for the few cases that need
// something wine does not do.
#pragma once

namespace tabulon::test {

bool UnderWine();

}  // namespace tabulon::test
