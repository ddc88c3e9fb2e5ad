// "Start Converting" on files, and into a folder, named in several scripts.
#include "form1_fixture.h"
#include "support/case_name.h"
#include "support/script_samples.h"

namespace tabulon::test {
namespace {

// Each instance runs once for every entry of kScriptSamples, and the sample's text is used as the
// input folder, the file stem and part of the output folder's name.
class ScriptNamesRunTest : public Form1Test, public ::testing::WithParamInterface<ScriptSample> {
protected:
    ScriptNamesRunTest() { Start(); }
};

TEST_P(ScriptNamesRunTest, shouldConvertAFileNamedInAnyScriptIntoAFileOfTheSameName) {
    const std::string name = std::string(GetParam().text) + ".csv";
    const std::string out = MakeFolder(folder_ / (std::string("out ") + GetParam().text));
    ListFiles({MakeFile(folder_ / GetParam().text, name, "a,b\n1,2\n")});
    SetOutputFolder(out);
    QStringList shown;
    // Records the progress bar's text each time the desktop yields during the run, so the passing
    // "Processing: " text can still be checked after the conversion ends.
    desktop_.onYield = [&] { shown.append(Get<PercentProgressBar>("ProgressBar1").text()); };
    Click("PushButton2");
    EXPECT_EQ(desktop_.Texts(), QStringList({QStringLiteral("Done.")}));
    // The two-line input comes out transposed, one line per column: "a,b" and "1,2" give "a,1" and
    // "b,2", each ending in CRLF.
    EXPECT_EQ(ReadBytes(test::Below(out, "") + name), "a,1\r\nb,2\r\n");
    EXPECT_TRUE(shown.contains(QStringLiteral("Processing: ") + QString::fromStdString(name)));
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptNamesRunTest, ::testing::ValuesIn(kScriptSamples),
                         NameFromWhat());

}  // namespace
}  // namespace tabulon::test
