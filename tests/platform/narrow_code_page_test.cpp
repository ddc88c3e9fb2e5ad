// Names judged by whether they decoded cleanly, whatever the narrow code page is.
#include "platform/narrow_code_page.h"

#include <gtest/gtest.h>

namespace tabulon {
namespace {

TEST(IsNarrowText, shouldRefuseOnlyTextThatCannotNameTheSameFileAgain) {
    EXPECT_TRUE(IsNarrowText(u""));
    EXPECT_TRUE(IsNarrowText(u"report\u2013final \u00a0\u0085.csv"));
    EXPECT_TRUE(IsNarrowText(u"a\uFFFD.csv"));
    const char16_t loneHalves[] = {u'a', 0xD83D, u'b', 0xDCCA, 0};
    EXPECT_FALSE(IsNarrowText(loneHalves));
}

TEST(DecodesCleanly, shouldRefuseOnlyBytesThatDoNotDecode) {
    const struct {
        QByteArray bytes;
        bool decodes;
    } cases[] = {
        {"", true},
        {"plain.csv", true},
        {"bad\xef\xbf\xbd.csv", true},  // U+FFFD itself, written in UTF-8
        {"\xf0\x9f\x93\x8a \xd0\xb4", true},
        {"a\xff.csv", false},
        {"\xe2\x82", false},          // a sequence cut short
        {"\xc0\xaf", false},          // an overlong "/"
        {"\xed\xa0\xbd.csv", false},  // half a surrogate pair in UTF-8's generalized form
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodesCleanly(c.bytes), c.decodes) << c.bytes.toHex().toStdString();
    }
}

}  // namespace
}  // namespace tabulon
