// Typed text in the narrow code page exactly: every character written, or the first missing one
// named.
#include "platform/narrow_encoding.h"

#include <gtest/gtest.h>

#include <ostream>

#include "support/case_name.h"
#include "support/qt_printers.h"
#include "support/script_samples.h"

namespace tabulon {
namespace {

TEST(EncodeExactly, shouldWriteAsciiAsItIs) {
    const NarrowEncoding encoding = EncodeExactly(u" ;|\t,x");
    EXPECT_EQ(encoding.bytes, QByteArray(" ;|\t,x"));
    EXPECT_FALSE(encoding.unwritable);
}

struct HalfPair {
    const char* what;
    QString text;
    char32_t named;
    friend void PrintTo(const HalfPair& pair, std::ostream* out) { *out << pair.what; }
};

class HalfPairCase : public ::testing::TestWithParam<HalfPair> {};

// No code page writes half a surrogate pair.
TEST_P(HalfPairCase, shouldNameTheFirstHalfOfAPairAndWriteNothing) {
    const NarrowEncoding encoding = EncodeExactly(GetParam().text);
    EXPECT_TRUE(encoding.bytes.isEmpty());
    EXPECT_EQ(encoding.unwritable, GetParam().named);
}

const HalfPair kHalfPairs[] = {
    {"a high half at the end", QStringLiteral("ab") + QChar(0xD83D), 0xD83D},
    {"a low half alone", QStringLiteral("a") + QChar(0xDC49) + QStringLiteral("b"), 0xDC49},
    {"a high half before a letter", QString(QChar(0xD83D)) + QStringLiteral("b"), 0xD83D},
    {"two low halves", QString(QChar(0xDC00)) + QChar(0xDC01), 0xDC00},
};

INSTANTIATE_TEST_SUITE_P(Encode, HalfPairCase, ::testing::ValuesIn(kHalfPairs),
                         test::NameFromWhat());

#ifndef _WIN32
class NarrowEncodingScript : public ::testing::TestWithParam<test::ScriptSample> {};

// The locale's encoding is UTF-8, which writes every whole character.
TEST_P(NarrowEncodingScript, shouldWriteEveryScriptAsItsUtf8Bytes) {
    const NarrowEncoding encoding = EncodeExactly(GetParam().Text());
    EXPECT_EQ(encoding.bytes.toStdString(), GetParam().text);
    EXPECT_FALSE(encoding.unwritable);
}

INSTANTIATE_TEST_SUITE_P(Scripts, NarrowEncodingScript, ::testing::ValuesIn(test::kScriptSamples),
                         test::NameFromWhat());
#endif

}  // namespace
}  // namespace tabulon
