// Reading and writing files on the real file system, failures included.
#include "engine/text_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/byte_scan.h"
#include "engine/transpose.h"
#include "engine/transpose_detail.h"
#include "platform/failure.h"
#include "platform/regular_file.h"
#include "support/failure_of.h"
#include "support/large_table.h"
#include "support/temporary_folder.h"

namespace tabulon {
namespace {

using test::FailureOf;
using test::LargeTable;
using test::ListNames;
using test::ReadBytes;
using test::TemporaryFolder;
using test::WriteBytes;

std::vector<std::string> LinesOf(const TextLines& lines) { return {lines.begin(), lines.end()}; }

// `text` followed by short lines up to a size that is mapped rather than read, so a rewrite of the
// file shows through.
std::string LargeEnoughToMap(std::string text) {
    while (text.size() < (std::size_t{1} << 21)) {
        text += "jj,kk,ll\n";
    }
    return text;
}

// Writes `bytes` over the file's own from `offset` on, as another program may while it is read.
void OverwriteAt(const std::string& path, std::streamoff offset, std::string_view bytes) {
    std::fstream file(test::FileSystemPath(path), std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(offset);
    ASSERT_TRUE(file.write(bytes.data(), static_cast<std::streamsize>(bytes.size())));
}

// Checks that no piece written is longer than `most` bytes.
class SizeCheckingSink : public ByteSink {
public:
    explicit SizeCheckingSink(std::size_t most) : most_(most) {}
    void WriteAt(std::uint64_t, std::string_view bytes) override { EXPECT_LE(bytes.size(), most_); }

private:
    std::size_t most_;
};

TEST(ReadTextLines, shouldReadBytesUnchangedAndCutLines) {
    TemporaryFolder folder;
    WriteBytes(folder / "in.csv", std::string("a,\xe9\r\n\0b\r\n\r\nc", 12));
    EXPECT_EQ(LinesOf(ReadTextLines(folder / "in.csv")),
              (std::vector<std::string>{"a,\xe9", std::string("\0b", 2), "", "c"}));
}

TEST(ReadTextLines, shouldGiveOneEmptyLineForAnEmptyFile) {
    TemporaryFolder folder;
    WriteBytes(folder / "empty.csv", "");
    EXPECT_EQ(LinesOf(ReadTextLines(folder / "empty.csv")), std::vector<std::string>{""});
}

TEST(ReadTextLines, shouldNameWhatIsMissing) {
    TemporaryFolder folder;
    EXPECT_EQ(FailureOf([&] { ReadTextLines(folder / "absent.csv"); }), "File not found");
    EXPECT_EQ(FailureOf([&] { ReadTextLines(folder / "no-folder/absent.csv"); }), "Path not found");
}

TEST(ReadTextLines, shouldRefuseAFolder) {
    TemporaryFolder folder;
    EXPECT_EQ(FailureOf([&] { ReadTextLines(folder.Path()); }), "Path/File access error");
}

TEST(ReadTextLines, shouldReadALargeFileExactlyAsTheSameTextInMemory) {
    TemporaryFolder folder;
    // A budget this small leaves gather too little for all but a few lines and scatter too
    // little for two threads' staging, so the file is read piece by piece more than once.
    const EngineLimits limitsToTry[] = {
        {}, {.threads = 2}, {.memoryBudget = 1 << 20, .threads = 3}};
    for (const auto& [lines, fields] :
         {std::pair{20, 40000}, std::pair{200000, 3}, std::pair{3000, 300}}) {
        const std::string text = LargeTable(lines, fields);
        ASSERT_GT(text.size(), std::size_t{1} << 20);
        WriteBytes(folder / "large.csv", text);
        const TextLines read = ReadTextLines(folder / "large.csv");
        EXPECT_EQ(read.Bytes(), text);
        EXPECT_FALSE(read.Damaged());
        const std::string expected = TransposeLines(TextLines::FromText(text), ";").ToString();
        for (const EngineLimits& limits : limitsToTry) {
            WriteTextFile(TransposeLines(read, ";", {}, limits), folder / "out.csv");
            EXPECT_EQ(ReadBytes(folder / "out.csv"), expected) << lines << " lines";
        }
    }
}

TEST(TransposeLines, shouldFailCleanlyOnlyWhenTheBookkeepingOfTheOutputLinesExceedsTheBudget) {
    // Too many lines for a cursor each, too many columns for a slice each: the output lines are
    // produced a few at a time, unless the budget cannot even note where each one goes.
    std::string text(4000, ',');
    text += "\n";
    for (int line = 0; line < 5000; ++line) {
        text += "x\n";
    }
    const TextLines lines = TextLines::FromText(text);
    EXPECT_EQ(FailureOf([&] {
                  TransposeLines(lines, ",", {}, {.memoryBudget = 32 << 10, .threads = 1});
              }),
              "Out of memory");
    const std::string expected = TransposeLines(lines, ",").ToString();
    EXPECT_EQ(expected.size(), 4001 * 2 + 5000 * 2u);
    EXPECT_EQ(TransposeLines(lines, ",", {}, {.memoryBudget = 64 << 10, .threads = 1}).ToString(),
              expected);
}

TEST(TransposeLines, shouldPlanAFirstLineOfAHundredThousandFieldsWithinTheDefaultBudget) {
    std::string text;
    for (int field = 0; field < 100000; ++field) {
        text += field == 0 ? "f" : ",f";
    }
    text += "\n1,2\n3\n";
    const TextLines lines = TextLines::FromText(text);
    // "f\r\n" for each column; the first adds ",1,3" and the second ",2".
    const std::uint64_t expected = 100000 * 3 + 4 + 2;
    for (const detail::Strategy strategy : {detail::Strategy::Gather, detail::Strategy::Scatter}) {
        for (const unsigned threads : {1U, 2U, 5U}) {
            Pacer pacer;
            EXPECT_EQ(detail::Transpose<FastScan>(lines, ",", strategy, pacer, {.threads = threads})
                          .size(),
                      expected)
                << "threads: " << threads;
        }
    }
}

TEST(TransposedText, shouldWriteNothingLongerThanTheFileWhenItsCommasChangeWhileRead) {
    TemporaryFolder folder;
    const std::string input = folder / "input.csv";
    const std::string planned = LargeEnoughToMap("aa,bb,cc\ndd,ee,ff\ngg,hh,ii\n");
    WriteBytes(input, planned);
    const TextLines read = ReadTextLines(input);
    Pacer pacer;
    const TransposedText result =
        detail::Transpose<FastScan>(read, ",", detail::Strategy::Gather, pacer);
    // Another program rewrites the second line in place: it no longer has the fields planned.
    OverwriteAt(input, 9, "dddddddd");
    ASSERT_EQ(LinesOf(read)[1], "dddddddd");

    SizeCheckingSink sink(planned.size());
    // What it writes is not the table's transposition any more, but every piece is a piece of
    // the file, never a run past it.
    result.WriteTo(sink, pacer);
}

TEST(TransposedText, shouldWriteNothingLongerThanTheFileWhenAStandardCsvRecordChangesWhileRead) {
    // The second record, without quotes or with them, loses its separators; the record after it
    // is one field longer than a block, so a cursor that ran past the changed record's end finds
    // no separator near.
    const std::string longField(100, 'g');
    for (const std::string second : {"dd,ee,ff\n", "\"d,d\",ee,ff\n"}) {
        for (const detail::Strategy strategy :
             {detail::Strategy::Gather, detail::Strategy::Scatter}) {
            TemporaryFolder folder;
            const std::string input = folder / "input.csv";
            const std::string planned =
                LargeEnoughToMap("aa,bb,cc\n" + second + longField + ",hh,ii\n");
            WriteBytes(input, planned);
            const TextLines read = ReadTextLines(input);
            Pacer pacer;
            const TransposedText result =
                detail::Transpose<FastScan>(read, ",", strategy, pacer, {}, {.standardCsv = true});
            OverwriteAt(input, 9, std::string(second.size() - 1, 'd'));

            SizeCheckingSink sink(planned.size());
            result.WriteTo(sink, pacer);
        }
    }
}

TEST(WriteTextFile, shouldStopEveryThreadAndLeaveNoTemporaryWhenAYieldEndsTheWrite) {
    TemporaryFolder folder;
    const std::string target = folder / "out.csv";
    // Wide files are gathered, tall ones scattered; both produced on three threads.
    for (const auto& [lines, fields] : {std::pair{20, 40000}, std::pair{200000, 3}}) {
        WriteBytes(folder / "input.csv", LargeTable(lines, fields));
        WriteBytes(target, "the old result");
        const TextLines read = ReadTextLines(folder / "input.csv");
        const TransposedText result = TransposeLines(read, ",", {}, {.threads = 3});
        struct Closed {};
        int yields = 0;
        // As the window does once it was closed: the first yield after the close throws.
        const auto closeAtOnce = [&yields] {
            ++yields;
            throw Closed{};
        };
        // Written as WriteTextFile does, with a pacer that yields at its first look at the clock.
        Pacer pacer({closeAtOnce, std::chrono::milliseconds(0)});
        const auto start = std::chrono::steady_clock::now();
        EXPECT_THROW(
            ReplaceFile(
                target, result.size(), [&](ByteSink& sink) { result.WriteTo(sink, pacer); }, pacer),
            Closed);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(yields, 1);
        EXPECT_EQ(ReadBytes(target), "the old result");
        EXPECT_EQ(ListNames(folder.Path()), "input.csv out.csv");
    }
}

TEST(ReplaceFile, shouldRefuseToWriteAtOnceOnlyWhileAnotherWriteIsUnderWay) {
    TemporaryFolder folder;
    const std::string large(std::size_t{1} << 20, 'a');
    bool refusedDuringWrite = false;
    ByteSink* writing = nullptr;
    // The pacer is asked between the pieces of a write: that is while the write is under way.
    Pacer pacer({[&] {
                     if (writing != nullptr) {
                         refusedDuringWrite = !writing->TryWriteAt(large.size(), "never written");
                     }
                 },
                 std::chrono::milliseconds(0)});
    ReplaceFile(
        folder / "out.csv", large.size() + 1,
        [&](ByteSink& sink) {
            writing = &sink;
            sink.WriteAt(0, large);
            writing = nullptr;
            EXPECT_TRUE(sink.TryWriteAt(large.size(), "b"));
        },
        pacer);
    EXPECT_TRUE(refusedDuringWrite);
    EXPECT_EQ(ReadBytes(folder / "out.csv"), large + "b");
}

TEST(WriteTextFile, shouldWriteExactlyTheTextAndReplaceTheWholeOldContent) {
    TemporaryFolder folder;
    const std::string target = folder / "out.csv";
    WriteBytes(target, "a much longer old content that must vanish completely");
    WriteTextFile(std::string("x\0\xff", 3), target);
    EXPECT_EQ(ReadBytes(target), std::string("x\0\xff", 3));
    WriteTextFile("", target);
    EXPECT_EQ(ReadBytes(target), "");
    EXPECT_EQ(ListNames(folder.Path()), "out.csv");
}

TEST(WriteTextFile, shouldWriteATransposition) {
    TemporaryFolder folder;
    const TextLines lines = TextLines::FromText("a,b\n1,2\n");
    WriteTextFile(TransposeLines(lines, ";"), folder / "out.csv");
    EXPECT_EQ(ReadBytes(folder / "out.csv"), "a;1\r\nb;2\r\n");
}

TEST(WriteTextFile, shouldReportAMissingFolderOrAFolderInTheWay) {
    TemporaryFolder folder;
    EXPECT_EQ(FailureOf([&] { WriteTextFile("x", folder / "missing/out.csv"); }), "Path not found");
    std::filesystem::create_directory(test::FileSystemPath(folder / "taken"));
    EXPECT_EQ(FailureOf([&] { WriteTextFile("x", folder / "taken"); }), "Path/File access error");
    EXPECT_EQ(ListNames(folder.Path()), "taken");
}

}  // namespace
}  // namespace tabulon
