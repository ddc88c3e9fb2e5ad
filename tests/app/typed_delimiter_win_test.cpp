// The delimiter typed for "Other" in the system's ANSI code page, Windows-1252 under a western
// locale: written as its bytes there, and refused with the character named where the code page
// lacks it, never written as "?" or as a look-alike.
#include <gtest/gtest.h>
#include <windows.h>

#include <ostream>

#include "app/typed_delimiter.h"
#include "support/case_name.h"
#include "support/qt_printers.h"

namespace tabulon {
namespace {

struct Typed {
    const char* what;
    const char* text;   // UTF-8
    const char* bytes;  // written; empty when refused
    const char* named;  // how the refusal names the character
};

class TypedDelimiterCase : public ::testing::TestWithParam<Typed> {
protected:
    void SetUp() override { ASSERT_EQ(::GetACP(), 1252u) << "these cases are for code page 1252"; }
};

TEST_P(TypedDelimiterCase, shouldWriteTheCodePagesBytesOrNameTheMissingCharacter) {
    const TypedDelimiter delimiter = DelimiterFromTyped(QString::fromUtf8(GetParam().text));
    EXPECT_EQ(delimiter.bytes, QByteArray(GetParam().bytes));
    if (*GetParam().named == '\0') {
        EXPECT_EQ(delimiter.refusal, QString());
    } else {
        EXPECT_EQ(delimiter.refusal,
                  QStringLiteral("The delimiter character %1 cannot be written in this system's "
                                 "code page (1252). Please type another delimiter.")
                      .arg(QString::fromUtf8(GetParam().named)));
    }
}

const Typed kTyped[] = {
    {"an accented letter", " é ", " \xE9 ", ""},
    {"the euro sign", "€", "\x80", ""},
    {"a section sign and a dagger", "§†", "\xA7\x86", ""},
    {"greek", ";Ω", "", "\"Ω\" (U+03A9)"},
    // Best fit would write "A".
    {"a letter with a macron", "Ā", "", "\"Ā\" (U+0100)"},
    {"an emoji after a letter the code page has", "é👉", "", "\"👉\" (U+1F449)"},
};

INSTANTIATE_TEST_SUITE_P(CodePage1252, TypedDelimiterCase, ::testing::ValuesIn(kTyped),
                         test::NameFromWhat());

}  // namespace
}  // namespace tabulon
