// The narrow code page on POSIX, the locale's UTF-8: typed text written as its bytes, and names
// judged by whether they decoded cleanly.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "platform/narrow_code_page.h"
#include "support/case_name.h"
#include "support/qt_printers.h"
#include "support/script_samples.h"
#include "support/temporary_folder.h"

namespace tabulon {
namespace {

using test::ScriptSample;

class NarrowCodePageScript : public ::testing::TestWithParam<ScriptSample> {};

TEST_P(NarrowCodePageScript, shouldWriteTextAsItsUtf8BytesAndReadItBack) {
    const QString text = GetParam().Text();
    EXPECT_EQ(NarrowBytes(text).toStdString(), GetParam().text);
    EXPECT_EQ(TextFromNarrowBytes(NarrowBytes(text)), text);
    EXPECT_TRUE(IsNarrowText(text));
}

// The bytes are the ones the file system names the file by.
TEST_P(NarrowCodePageScript, shouldNameAFileAsTheFileSystemDoes) {
    test::TemporaryFolder folder;
    const QString name = GetParam().Text() + QStringLiteral(".csv");
    test::WriteBytes(folder / NarrowBytes(name).toStdString(), "x");
    const QFileInfo file(QString::fromStdString(folder.Path()) + QLatin1Char('/') + name);
    EXPECT_TRUE(file.isFile());
    EXPECT_EQ(file.fileName(), name);
}

INSTANTIATE_TEST_SUITE_P(Scripts, NarrowCodePageScript, ::testing::ValuesIn(test::kScriptSamples),
                         test::NameFromWhat());

TEST(TextFromNarrowBytes, shouldShowBytesThatDoNotDecodeAsReplacementCharacters) {
    const QString text = TextFromNarrowBytes(test::kUndecodableName);
    EXPECT_EQ(text, QStringLiteral("bad\uFFFD"));
    // Only the bytes tell: the same text is also the name of a file called "bad" U+FFFD.
    EXPECT_EQ(TextFromNarrowBytes("bad\xef\xbf\xbd"), text);
}

// Every script sample reads as it is; only what would mislead a reader is escaped.
TEST_P(NarrowCodePageScript, shouldShowTextThatDecodesUnescaped) {
    EXPECT_EQ(EscapedNarrowBytes(GetParam().text), GetParam().Text());
}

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
        {"C:\\a", QStringLiteral("C:\\x5ca")},       // so that an escape reads one way
        {"\xf0\x9f\x93\x8a \xd0\xb4", QStringLiteral("\U0001F4CA \u0434")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EscapedNarrowBytes(c.bytes), c.escaped) << c.bytes.toHex().toStdString();
    }
}

}  // namespace
}  // namespace tabulon
