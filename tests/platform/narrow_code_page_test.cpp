// Names judged by whether they decoded cleanly, whatever the narrow code page is.
#include "platform/narrow_code_page.h"

#include <gtest/gtest.h>

namespace tabulon {
namespace {

TEST(IsNarrowText, shouldRefuseOnlyTextThatCannotNameTheSameFileAgain) {
    EXPECT_TRUE(IsNarrowText(u""));
    EXPECT_TRUE(IsNarrowText(u"report\u2013final \u00a0\u0085.csv"));
    EXPECT_FALSE(IsNarrowText(u"a\uFFFD.csv"));
    const char16_t loneHalves[] = {u'a', 0xD83D, u'b', 0xDCCA, 0};
    EXPECT_FALSE(IsNarrowText(loneHalves));
}

}  // namespace
}  // namespace tabulon
