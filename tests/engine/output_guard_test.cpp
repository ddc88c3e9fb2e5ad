// Keeping a run from replacing its inputs or its own earlier results, on real files.
#include "engine/output_guard.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <filesystem>

#include "support/temporary_folder.h"

namespace tabulon {
namespace {

// Two inputs share the name x.csv in different folders, and the output path in out has that name
// too. Each test gets a fresh folder and a fresh guard_ with nothing recorded or listed.
class OutputGuardTest : public ::testing::Test {
protected:
    OutputGuardTest() {
        for (const char* name : {"in", "in2", "out"}) {
            std::filesystem::create_directory(test::FileSystemPath(folder_ / name));
        }
        test::WriteBytes(input_, "a,b\n1,2\n");
        test::WriteBytes(otherInput_, "c,d\n3,4\n");
    }

    test::TemporaryFolder folder_;
    const std::string input_ = folder_ / "in/x.csv";
    const std::string otherInput_ = folder_ / "in2/x.csv";
    const std::string output_ = folder_ / "out/x.csv";
    OutputGuard guard_;
};

// Whether the output is absent or already written, an input with nothing recorded or listed
// against it may write it.
TEST_F(OutputGuardTest, shouldLetANewOrOlderOutputBeWritten) {
    EXPECT_EQ(guard_.Check(input_, output_).conflict, OutputConflict::None);
    test::WriteBytes(output_, "from an earlier run");
    EXPECT_EQ(guard_.Check(input_, output_).conflict, OutputConflict::None);
}

// The input's own path, a spelling with "//" and "./", and (off Windows) a path through a symbolic
// link to its folder all name the input's file.
TEST_F(OutputGuardTest, shouldRefuseAnOutputThatIsTheInputHoweverItIsSpelled) {
    EXPECT_EQ(guard_.Check(input_, input_).conflict, OutputConflict::ReplacesInput);
    EXPECT_EQ(guard_.Check(input_, folder_ / "in//./x.csv").conflict,
              OutputConflict::ReplacesInput);
#ifndef _WIN32
    ASSERT_EQ(::symlink((folder_ / "in").c_str(), (folder_ / "linked").c_str()), 0);
    EXPECT_EQ(guard_.Check(input_, folder_ / "linked/x.csv").conflict,
              OutputConflict::ReplacesInput);
#endif
}

// Once the output is recorded for in/x.csv, the other x.csv may not write it, even through
// "out/../out". The input that produced it may, even under another spelling.
TEST_F(OutputGuardTest, shouldRefuseToReplaceTheResultOfAnotherInputOfTheSameName) {
    test::WriteBytes(output_, "result of in/x.csv");
    guard_.RecordResult(input_, output_);
    EXPECT_EQ(guard_.Check(otherInput_, output_).conflict, OutputConflict::ReplacesEarlierResult);
    EXPECT_EQ(guard_.Check(otherInput_, folder_ / "out/../out/x.csv").conflict,
              OutputConflict::ReplacesEarlierResult);
    // The same input listed again may rewrite its own result.
    EXPECT_EQ(guard_.Check(input_, output_).conflict, OutputConflict::None);
    EXPECT_EQ(guard_.Check(folder_ / "in/../in/x.csv", output_).conflict, OutputConflict::None);
}

// Each name is checked, then written, then recorded, with no conflict arising between them.
// Afterwards every recorded output still refuses the in2 namesake and admits its own input.
TEST_F(OutputGuardTest, shouldKeepEveryResultOfARunIntoAnEmptyFolder) {
    // Results recorded one after another with no check finding an output in between, as a run
    // into an empty folder records them, each still guarded against its namesakes.
    const std::string names[] = {"a.csv", "x.csv", "b.csv"};
    for (const std::string& name : names) {
        test::WriteBytes(folder_ / ("in/" + name), "a,b\n1,2\n");
        test::WriteBytes(folder_ / ("in2/" + name), "c,d\n3,4\n");
        EXPECT_EQ(guard_.Check(folder_ / ("in/" + name), folder_ / ("out/" + name)).conflict,
                  OutputConflict::None);
        test::WriteBytes(folder_ / ("out/" + name), "result of in/" + name);
        guard_.RecordResult(folder_ / ("in/" + name), folder_ / ("out/" + name));
    }
    for (const std::string& name : names) {
        EXPECT_EQ(guard_.Check(folder_ / ("in2/" + name), folder_ / ("out/" + name)).conflict,
                  OutputConflict::ReplacesEarlierResult)
            << name;
        EXPECT_EQ(guard_.Check(folder_ / ("in/" + name), folder_ / ("out/" + name)).conflict,
                  OutputConflict::None)
            << name;
    }
}

// The input gone.csv does not exist. Check returns None for it even though the output holds
// another input's result.
TEST_F(OutputGuardTest, shouldLeaveAMissingInputToTheReadThatWillFail) {
    test::WriteBytes(output_, "result of in/x.csv");
    guard_.RecordResult(input_, output_);
    EXPECT_EQ(guard_.Check(folder_ / "in2/gone.csv", output_).conflict, OutputConflict::None);
}

// The output is listed twice under different spellings. listedFile must report the first spelling,
// "out/../out/x.csv", not the later plain one.
TEST_F(OutputGuardTest, shouldRefuseToReplaceAListedFileWhereverItStandsInTheList) {
    test::WriteBytes(output_, "a listed input");
    guard_.AddListedFile(input_);
    guard_.AddListedFile(folder_ / "out/../out/x.csv");
    guard_.AddListedFile(output_);  // the same file again keeps the first spelling
    const OutputVerdict verdict = guard_.Check(input_, output_);
    EXPECT_EQ(verdict.conflict, OutputConflict::ReplacesListedFile);
    EXPECT_EQ(verdict.listedFile, folder_ / "out/../out/x.csv");
    // The input itself is listed too, and that conflict says more.
    EXPECT_EQ(guard_.Check(output_, output_).conflict, OutputConflict::ReplacesInput);
}

// Neither listed path exists when Check runs: gone.csv never does, and the fixture does not write
// output_. So neither conflicts.
TEST_F(OutputGuardTest, shouldIgnoreListedFilesThatDoNotExist) {
    guard_.AddListedFile(folder_ / "out/gone.csv");
    guard_.AddListedFile(output_);
    EXPECT_EQ(guard_.Check(input_, output_).conflict, OutputConflict::None);
}

}  // namespace
}  // namespace tabulon
