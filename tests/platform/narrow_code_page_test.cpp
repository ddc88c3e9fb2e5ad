// Names judged by whether they decoded cleanly, whatever the narrow code page is.
#include "platform/narrow_code_page.h"

#include <gtest/gtest.h>

#include "support/qt_printers.h"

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

// Names travel as UTF-8 on every system, so both styles are seen on each.
TEST(EscapedNarrowBytes, shouldEscapeEachByteThatIsNoPlainCharacter) {
    const struct {
        QByteArray bytes;
        QString escaped;
    } cases[] = {
        {"", QString()},
        {"a\xff.csv", QStringLiteral("a\\xff.csv")},
        {"\xe2\x82", QStringLiteral("\\xe2\\x82")},  // a sequence cut short
        {"\xc3(", QStringLiteral("\\xc3(")},         // a lead byte without its follower
        {"\xc0\xaf", QStringLiteral("\\xc0\\xaf")},  // an overlong "/"
        {"\xef\xbf\xbd", QStringLiteral("\uFFFD")},  // U+FFFD written in UTF-8 is a character
        {"tab\tnew\nline\x7f", QStringLiteral("tab\\x09new\\x0aline\\x7f")},
        {"\xc2\x85", QStringLiteral("\\xc2\\x85")},  // a C1 control
        {"\xf0\x9f\x93\x8a \xd0\xb4", QStringLiteral("\U0001F4CA \u0434")},
    };
    for (const PathStyle style : {PathStyle::Posix, PathStyle::Windows}) {
        for (const auto& c : cases) {
            EXPECT_EQ(EscapedNarrowBytes(c.bytes, style), c.escaped)
                << c.bytes.toHex().toStdString();
        }
    }
}

TEST(EscapedNarrowBytes, shouldKeepBackslashesThatCannotBeTakenForAnEscape) {
    const struct {
        PathStyle style;
        QByteArray bytes;
        QString escaped;
    } cases[] = {
        {PathStyle::Windows, R"(C:\t\nosuchfolder)", QStringLiteral(R"(C:\t\nosuchfolder)")},
        {PathStyle::Windows, R"(C:\xampp\a\xff)", QStringLiteral(R"(C:\xampp\a\xff)")},
        {PathStyle::Windows, "C:\\a\xff", QStringLiteral(R"(C:\a\xff)")},
        {PathStyle::Posix, R"(/t/a\b.csv)", QStringLiteral(R"(/t/a\b.csv)")},
        {PathStyle::Posix, R"(C:\t\nosuchfolder)", QStringLiteral(R"(C:\t\nosuchfolder)")},
        // A name's own "\x" reads otherwise than the escape of a byte that does not decode.
        {PathStyle::Posix, R"(a\xff)", QStringLiteral(R"(a\x5cxff)")},
        {PathStyle::Posix, "a\xff", QStringLiteral(R"(a\xff)")},
        {PathStyle::Posix, R"(a\\x)", QStringLiteral(R"(a\\x5cx)")},
        {PathStyle::Posix, R"(a\)", QStringLiteral(R"(a\)")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EscapedNarrowBytes(c.bytes, c.style), c.escaped) << c.bytes.toStdString();
    }
}

}  // namespace
}  // namespace tabulon
