// The pieces of start-up that need no window.
#include "app/start_up.h"

#include <gtest/gtest.h>

#include "platform/failure.h"
#include "support/case_name.h"
#include "support/qt_printers.h"

namespace tabulon {
namespace {

// `what` names the generated case, `product` is the input and `title` the expected result.
struct TitleCase {
    const char* what;
    const char* product;
    const char* title;
};

class ApplicationTitleCase : public ::testing::TestWithParam<TitleCase> {};

// The cases show the rule. Where the product has a blank, the text from its last blank on is
// dropped, then more words are dropped while the title is longer than forty characters. For
// example, 47 characters lose "Everyone" and leave 38, which is kept. A single word of 41
// characters is kept whole because no blank is left.
TEST_P(ApplicationTitleCase, shouldCutTheProductTitleAtItsLastBlanks) {
    EXPECT_EQ(ApplicationTitle(QString::fromUtf8(GetParam().product)),
              QString::fromUtf8(GetParam().title));
}

const TitleCase kTitleCases[] = {
    {"one word is kept whole", "Tabulon", "Tabulon"},
    {"two words lose the last", "Tabulon Converter", "Tabulon"},
    {"three words lose only the last", "Tabulon Batch Converter", "Tabulon Batch"},
    {"long title is cut word by word to forty", "Tabulon Rows And Columns Exchanger For Everyone",
     "Tabulon Rows And Columns Exchanger For"},
    {"long single word is kept whole", "Tabulonrowsandcolumnsexchangerforeveryone2",
     "Tabulonrowsandcolumnsexchangerforeveryone2"},
    {"long words stop when no blank is left", "Tabulonrowsandcolumnsexchangerforeveryone x y",
     "Tabulonrowsandcolumnsexchangerforeveryone"},
    {"empty", "", ""},
};

INSTANTIATE_TEST_SUITE_P(StartUp, ApplicationTitleCase, ::testing::ValuesIn(kTitleCases),
                         test::NameFromWhat());

struct NumberCase {
    const char* what;
    const char* text;
    int value;
    const char* failure;  // nullptr when it converts
};

class ToInteger16Case : public ::testing::TestWithParam<NumberCase> {};

// A null `failure` means the text must convert to `value`. Otherwise the call must throw a Failure
// whose message equals `failure` exactly.
TEST_P(ToInteger16Case, shouldReadAStoredWholeNumber) {
    const NumberCase& param = GetParam();
    if (param.failure == nullptr) {
        EXPECT_EQ(ToInteger16(QString::fromUtf8(param.text)), param.value);
        return;
    }
    try {
        ToInteger16(QString::fromUtf8(param.text));
        ADD_FAILURE() << "converted";
    } catch (const Failure& failure) {
        EXPECT_STREQ(failure.what(), param.failure);
    }
}

// The accepted range is that of a signed 16-bit value, -32768 to 32767. Blanks around the number
// are allowed, and halves round to even, so 2.5 gives 2 and 3.5 gives 4. Empty or partly
// non-numeric text gives "Type mismatch", as "inf" does, while a number out of range gives
// "Overflow".
const NumberCase kNumberCases[] = {
    {"plain", "3", 3, nullptr},
    {"blanks around", " 2 ", 2, nullptr},
    {"negative", "-7", -7, nullptr},
    {"half rounds to even down", "2.5", 2, nullptr},
    {"half rounds to even up", "3.5", 4, nullptr},
    {"lowest", "-32768", -32768, nullptr},
    {"highest", "32767", 32767, nullptr},
    {"one past the highest", "32768", 0, "Overflow"},
    {"one below the lowest", "-32769", 0, "Overflow"},
    {"empty", "", 0, "Type mismatch"},
    {"word", "abc", 0, "Type mismatch"},
    {"number and word", "2x", 0, "Type mismatch"},
    {"infinity", "inf", 0, "Type mismatch"},
};

INSTANTIATE_TEST_SUITE_P(StartUp, ToInteger16Case, ::testing::ValuesIn(kNumberCases),
                         test::NameFromWhat());

}  // namespace
}  // namespace tabulon
