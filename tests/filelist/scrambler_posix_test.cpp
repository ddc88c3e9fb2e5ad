// The keyed scrambler of the sample record over the narrow bytes of the POSIX locale, UTF-8, in
// which every character has bytes.
#include <gtest/gtest.h>

#include <algorithm>

#include "filelist/scrambler.h"
#include "support/case_name.h"
#include "support/qt_printers.h"
#include "support/script_samples.h"

namespace tabulon {
namespace {

const QString kKey = QStringLiteral("quillmar");

QString Codes(std::initializer_list<char16_t> codes) {
    QString text;
    for (char16_t code : codes) {
        text.append(QChar(code));
    }
    return text;
}

bool HoldsOnlyByteCodes(const QString& scrambled) {
    return std::all_of(scrambled.begin(), scrambled.end(), [](QChar character) {
        return character.unicode() >= 1 && character.unicode() <= 255;
    });
}

TEST(Scrambler, shouldAddTheKeyCodesToTheNarrowBytesAndWrapPast255ToOne) {
    // 'q' is 113 and 'u' 117, the key's first two bytes. "ъ" is D1 8A in UTF-8: 209 + 113 is
    // 322 and wraps to 67; 138 + 117 is exactly 255 and stays. "ы" is D1 8B: 139 + 117 is 256
    // and wraps to 1.
    EXPECT_EQ(ScrambleText(QStringLiteral("ъ"), kKey), Codes({67, 255}));
    EXPECT_EQ(ScrambleText(QStringLiteral("ы"), kKey), Codes({67, 1}));
    EXPECT_EQ(UnscrambleText(Codes({67, 255}), kKey), QStringLiteral("ъ"));
    EXPECT_EQ(UnscrambleText(Codes({67, 1}), kKey), QStringLiteral("ы"));
    EXPECT_EQ(ScrambleText(QStringLiteral("AA"), kKey), Codes({65 + 113, 65 + 117}));
}

TEST(Scrambler, shouldStartTheKeyAgainAfterItsLastByte) {
    const QString scrambled = ScrambleText(QString(9, QLatin1Char('a')), kKey);
    ASSERT_EQ(scrambled.size(), 9);
    EXPECT_EQ(scrambled[8], scrambled[0]);
    EXPECT_NE(scrambled[7], scrambled[0]);
    // Multi-byte characters advance the key by their bytes: "é" is two, so the next "a" meets
    // the key's third byte, 'i' (105).
    EXPECT_EQ(ScrambleText(QStringLiteral("éa"), kKey)[2], QChar(u'a' + 105));
}

TEST(Scrambler, shouldGiveBackEveryCharacterOfTheBasicPlaneAndBeyond) {
    QString every;
    for (char32_t code = 1; code <= 0x10FFFF; code += code < 0x800 ? 1 : 97) {
        if ((code < 0xD800 || code > 0xDFFF) && code != 0xFFFD) {
            every.append(QString::fromUcs4(&code, 1));
        }
    }
    // Shifted against the key in every phase.
    for (int shift = 0; shift < kKey.size(); ++shift) {
        const QString text = QString(shift, QLatin1Char('x')) + every;
        const QString scrambled = ScrambleText(text, kKey);
        EXPECT_TRUE(HoldsOnlyByteCodes(scrambled));
        EXPECT_EQ(UnscrambleText(scrambled, kKey), text) << "shift " << shift;
    }
    EXPECT_EQ(ScrambleText(QString(), kKey), QString());
    EXPECT_EQ(UnscrambleText(QString(), kKey), QString());
}

class ScramblerScript : public ::testing::TestWithParam<test::ScriptSample> {};

TEST_P(ScramblerScript, shouldGiveBackAPathInEveryScript) {
    const QString path = QStringLiteral("/home/") + GetParam().Text() + QStringLiteral("/x.csv");
    const QString scrambled = ScrambleText(path, kKey);
    EXPECT_EQ(scrambled.size(), qsizetype(std::string_view(GetParam().text).size()) + 12);
    EXPECT_TRUE(HoldsOnlyByteCodes(scrambled));
    EXPECT_FALSE(scrambled.contains(GetParam().Text()));
    EXPECT_EQ(UnscrambleText(scrambled, kKey), path);
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScramblerScript, ::testing::ValuesIn(test::kScriptSamples),
                         test::NameFromWhat());

}  // namespace
}  // namespace tabulon
