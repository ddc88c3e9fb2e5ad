// The keyed scrambler of the sample record.
#include "filelist/scrambler.h"

#include <gtest/gtest.h>

#include "support/qt_printers.h"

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

TEST(Scrambler, shouldAddTheKeyCodesAndWrapPast255ToOne) {
    // 'q' is 113: 142 + 113 is exactly 255 and stays; 143 + 113 is 256 and becomes 1.
    EXPECT_EQ(ScrambleText(Codes({142}), kKey), Codes({255}));
    EXPECT_EQ(ScrambleText(Codes({143}), kKey), Codes({1}));
    EXPECT_EQ(UnscrambleText(Codes({255}), kKey), Codes({142}));
    EXPECT_EQ(UnscrambleText(Codes({1}), kKey), Codes({143}));
    // 'u' is 117, the key's second character.
    EXPECT_EQ(ScrambleText(QStringLiteral("AA"), kKey), Codes({65 + 113, 65 + 117}));
}

TEST(Scrambler, shouldStartTheKeyAgainAfterItsLastCharacter) {
    const QString scrambled = ScrambleText(QString(9, QLatin1Char('a')), kKey);
    ASSERT_EQ(scrambled.size(), 9);
    EXPECT_EQ(scrambled[8], scrambled[0]);
    EXPECT_NE(scrambled[7], scrambled[0]);
}

TEST(Scrambler, shouldGiveBackEveryTextOfCodesOneTo255) {
    QString every;
    for (char16_t code = 1; code <= 255; ++code) {
        every.append(QChar(code));
    }
    // Shifted against the key in every phase.
    for (int shift = 0; shift < kKey.size(); ++shift) {
        const QString text = every.mid(shift) + every.left(shift);
        const QString scrambled = ScrambleText(text, kKey);
        EXPECT_EQ(scrambled.size(), text.size());
        EXPECT_NE(scrambled, text);
        EXPECT_EQ(UnscrambleText(scrambled, kKey), text) << "shift " << shift;
    }
    EXPECT_EQ(ScrambleText(QString(), kKey), QString());
    EXPECT_EQ(UnscrambleText(QString(), kKey), QString());
}

TEST(Scrambler, shouldHandleTextsBeyond32767Characters) {
    QString text;
    for (int i = 0; i < 100000; ++i) {
        text.append(QChar(static_cast<char16_t>(32 + i % 90)));
    }
    const QString scrambled = ScrambleText(text, kKey);
    ASSERT_EQ(scrambled.size(), text.size());
    EXPECT_EQ(UnscrambleText(scrambled, kKey), text);
}

TEST(Scrambler, shouldTakeCharactersOutsideTheNarrowCodePageAsQuestionMarks) {
    const QString text = QStringLiteral("/home/") + QChar(0x042e) + QStringLiteral("/x.csv");
    QString expected = text;
    expected[6] = QLatin1Char('?');
    EXPECT_EQ(UnscrambleText(ScrambleText(text, kKey), kKey), expected);
}

}  // namespace
}  // namespace tabulon
