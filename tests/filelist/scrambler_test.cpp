// The keyed scrambler of the sample record, on texts every narrow code page holds.
#include "filelist/scrambler.h"

#include <gtest/gtest.h>

#include "support/failure_of.h"
#include "support/qt_printers.h"

namespace tabulon {
namespace {

const QString kKey = QStringLiteral("quillmar");

TEST(Scrambler, shouldHandleTextsBeyond32767Characters) {
    QString text;
    for (int i = 0; i < 100000; ++i) {
        text.append(QChar(static_cast<char16_t>(32 + i % 90)));
    }
    const QString scrambled = ScrambleText(text, kKey);
    ASSERT_EQ(scrambled.size(), text.size());
    EXPECT_EQ(UnscrambleText(scrambled, kKey), text);
}

TEST(Scrambler, shouldRefuseAnEmptyKeyForAText) {
    EXPECT_EQ(test::FailureOf([] { ScrambleText(QStringLiteral("a"), QString()); }),
              "Invalid procedure call or argument");
    EXPECT_EQ(ScrambleText(QString(), QString()), QString());
}

}  // namespace
}  // namespace tabulon
