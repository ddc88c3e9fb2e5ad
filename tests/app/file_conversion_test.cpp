// One file of a conversion run, as both the window and the command line drive it: the outcome,
// what is written, and each failure under the run's label.
#include "app/file_conversion.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <filesystem>
#include <utility>
#include <vector>

#include "platform/failure.h"
#include "support/case_name.h"
#include "support/naive_transpose.h"
#include "support/qt_printers.h"
#include "support/script_samples.h"
#include "support/temporary_folder.h"

namespace tabulon {
namespace {

using Outcome = FileConversion::Outcome;

// Keeps what failed, as label and description.
class RecordingTrap : public StepTrap {
public:
    // One entry per failure, in the order reported, as its label and the text DescribeException
    // gives it.
    std::vector<std::pair<int, std::string>> failures;

protected:
    // Records instead of showing anything, so a test can check the exact label and text of every
    // failure.
    void Report(int label, const std::exception& failure) override {
        failures.emplace_back(label, DescribeException(failure));
    }
};

// Every test has in, in/sub and out ready; inputs go below in, and results are written to out.
class FileConversionTest : public ::testing::Test {
protected:
    FileConversionTest() {
        std::filesystem::create_directories(folder_ / "in/sub");
        std::filesystem::create_directories(folder_ / "out");
    }

    // Returns the full path as a QString, the form Convert and the list both take.
    QString Make(const std::string& name, std::string_view bytes) {
        test::WriteBytes(folder_ / name, bytes);
        return Path(name);
    }
    QString Path(const std::string& name) const { return QString::fromStdString(folder_ / name); }

    // All calls write into out and report to the same trap, so failures from several calls in one
    // test collect in call order.
    FileConversion::Result Convert(const QString& input) {
        return conversion_.Convert(input, Path("out"), trap_);
    }

    test::TemporaryFolder folder_;
    QStringList listed_;
    RecordingTrap trap_;
    // Default reading options, "; " as the output separator, and a view of listed_ as a count plus
    // a lookup by 1-based position, hence position - 1; the lambdas read listed_ on each call, so
    // files appended later in a test are seen.
    FileConversion conversion_{{},
                               QByteArrayLiteral("; "),
                               {[this] { return static_cast<int>(listed_.size()); },
                                [this](int position) { return listed_.at(position - 1); }}};
};

// The written file must match NaiveTranspose of the same text and separator, with no failure
// reported.
TEST_F(FileConversionTest, shouldWriteTheTranspositionUnderTheInputsName) {
    const std::string text = "a,b,c\r\n1,2\r\n";
    listed_ = {Make("in/t.csv", text)};
    EXPECT_EQ(Convert(listed_[0]).outcome, Outcome::Converted);
    EXPECT_EQ(test::ReadBytes(folder_ / "out/t.csv"), test::NaiveTranspose(text, "; "));
    EXPECT_TRUE(trap_.failures.empty());
}

// One line or none gives nothing to transpose: the outcome is PassedOver, not Failed, out stays
// empty and no failure is reported.
TEST_F(FileConversionTest, shouldPassOverFilesOfFewerThanTwoLinesWritingNothing) {
    listed_ = {Make("in/one.csv", "a,b\n"), Make("in/empty.csv", "")};
    EXPECT_EQ(Convert(listed_[0]).outcome, Outcome::PassedOver);
    EXPECT_EQ(Convert(listed_[1]).outcome, Outcome::PassedOver);
    EXPECT_EQ(test::ListNames(folder_ / "out"), "");
    EXPECT_TRUE(trap_.failures.empty());
}

TEST_F(FileConversionTest, shouldReportAFailureUnderItsStepAndWriteNothing) {
    listed_ = {Path("in/missing.csv"), Make("in/t.csv", "a\nb\n")};
    // A folder named t.csv in out makes writing that result fail.
    std::filesystem::create_directory(folder_ / "out/t.csv");
    EXPECT_EQ(Convert(listed_[0]).outcome, Outcome::Failed);
    EXPECT_EQ(Convert(listed_[1]).outcome, Outcome::Failed);
    // Each failure reaches the trap with its own label and description, in call order.
    EXPECT_EQ(trap_.failures, (std::vector<std::pair<int, std::string>>{
                                  {142, "File not found"}, {172, "Path/File access error"}}));
}

TEST_F(FileConversionTest, shouldRefuseToReplaceAListedFileOrAnEarlierResult) {
    listed_ = {Make("in/t.csv", "a\nb\n"), Make("in/sub/t.csv", "c\nd\n")};
    EXPECT_EQ(Convert(listed_[0]).outcome, Outcome::Converted);
    // in/sub/t.csv would also write out/t.csv, so it is refused, and the refusal names the input.
    const FileConversion::Result second = Convert(listed_[1]);
    EXPECT_EQ(second.outcome, Outcome::Refused);
    EXPECT_EQ(second.refusal,
              listed_[1] + QStringLiteral(" was not converted, because its result would replace "
                                          "the result of another file of the same name."));
    // A file listed while the run goes on is kept too.
    listed_.append(Make("out/u.csv", "keep\n"));
    const FileConversion::Result third = Convert(Make("in/u.csv", "a\nb\n"));
    EXPECT_EQ(third.outcome, Outcome::Refused);
    EXPECT_EQ(third.refusal, Path("in/u.csv") +
                                 QStringLiteral(" was not converted, because its result would "
                                                "replace ") +
                                 listed_[2] + QStringLiteral(", which is in the list."));
    // The listed out/u.csv keeps its content because the conversion was refused.
    EXPECT_EQ(test::ReadBytes(folder_ / "out/u.csv"), "keep\n");
    // The first result stands: input "a\nb\n" has two one-field rows, which become the single row
    // "a; b" ending in CRLF.
    EXPECT_EQ(test::ReadBytes(folder_ / "out/t.csv"), "a; b\r\n");
}

// For each sample script, the refusal must quote the listed path as stored; sample.what names the
// failing case.
TEST_F(FileConversionTest, shouldNameAListedFileOfAnyScriptInTheRefusal) {
    for (const test::ScriptSample& sample : test::kScriptSamples) {
        const std::string name = std::string(sample.text) + ".csv";
        listed_.append(Make("out/" + name, "keep\n"));
        const FileConversion::Result result = Convert(Make("in/" + name, "a\nb\n"));
        EXPECT_EQ(result.refusal, Path("in/" + name) +
                                      QStringLiteral(" was not converted, because its result "
                                                     "would replace ") +
                                      listed_.back() + QStringLiteral(", which is in the list."))
            << sample.what;
    }
}

// One reading case: the options, the input, the expected output with "," as separator, and the
// facts the conversion should report.
struct ReadingCase {
    const char* what;
    ReadingOptions reading;
    std::string_view input;
    std::string result;
    ReadingFacts facts;
};

class ReadingCaseTest : public FileConversionTest,
                        public ::testing::WithParamInterface<ReadingCase> {};

TEST_P(ReadingCaseTest, shouldReadAsToldAndTellWhatThePlainRulesSaw) {
    const ReadingCase& param = GetParam();
    // A count of zero gives no listed file to clash with, so only reading is tested.
    FileConversion conversion(param.reading, QByteArrayLiteral(","), {[] { return 0; }, {}});
    const FileConversion::Result result =
        conversion.Convert(Make("in/t.csv", param.input), Path("out"), trap_);
    EXPECT_EQ(result.outcome, Outcome::Converted);
    EXPECT_EQ(test::ReadBytes(folder_ / "out/t.csv"), param.result);
    EXPECT_EQ(result.facts, param.facts);
}

// By these cases, facts are seen only under plain rules: the first flag when quotes appear and the
// second when rows differ in length; with standard CSV the quoted comma stays in one field and the
// ragged rows go unreported.
INSTANTIATE_TEST_SUITE_P(
    Reading, ReadingCaseTest,
    ::testing::Values(
        ReadingCase{"plain and regular", {}, "a,b\n1,2\n", "a,1\r\nb,2\r\n", {false, false}},
        ReadingCase{"plain with a quoted comma",
                    {},
                    "\"a,b\"\n\"1,2\"\n",
                    "\"a,\"1\r\nb\",2\"\r\n",
                    {true, false}},
        ReadingCase{"plain and ragged", {}, "a,b\n1\n", "a,1\r\nb\r\n", {false, true}},
        ReadingCase{"plain at semicolons",
                    {InputSeparator::Semicolon, false},
                    "\"a;b\";c\n1;2\n",
                    "\"a,1\r\nb\",2\r\nc\r\n",
                    {true, true}},
        ReadingCase{"standard csv sees nothing to tell",
                    {InputSeparator::Comma, true},
                    "\"a,b\"\n1,2\n",
                    "\"a,b\",1\r\n,2\r\n",
                    {false, false}}),
    test::NameFromWhat());

}  // namespace
}  // namespace tabulon
