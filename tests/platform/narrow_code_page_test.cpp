// The Latin-1 stand-in for the narrow code page.
#include "platform/narrow_code_page.h"

#include <gtest/gtest.h>

namespace tabulon {
namespace {

TEST(NarrowCode, shouldKeepLatin1CodesAndTurnEverythingElseIntoAQuestionMark) {
    EXPECT_EQ(NarrowCode(QChar(u'\0')), 0);
    EXPECT_EQ(NarrowCode(QChar(u'A')), 65);
    EXPECT_EQ(NarrowCode(QChar(u'\u0085')), 0x85);
    EXPECT_EQ(NarrowCode(QChar(u'\u00e9')), 0xe9);
    EXPECT_EQ(NarrowCode(QChar(u'\u00ff')), 0xff);
    EXPECT_EQ(NarrowCode(QChar(u'\u0100')), 63);
    EXPECT_EQ(NarrowCode(QChar(u'\u2013')), 63);  // en dash, 150 in the Western Windows page
    EXPECT_EQ(NarrowCode(QChar(u'\ufffd')), 63);
}

TEST(IsNarrowText, shouldRefuseAnyCharacterBeyondLatin1) {
    EXPECT_TRUE(IsNarrowText(u""));
    EXPECT_TRUE(IsNarrowText(u"caf\u00e9 \u00ff.csv"));
    EXPECT_FALSE(IsNarrowText(u"report\u2013final.csv"));
    EXPECT_FALSE(IsNarrowText(u"\U0001F600.csv"));  // a surrogate pair
}

}  // namespace
}  // namespace tabulon
