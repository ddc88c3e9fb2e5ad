// Reading and writing files on the real file system, failures included.
#include "engine/text_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/byte_scan.h"
#include "engine/transpose.h"
#include "engine/transpose_detail.h"
#include "platform/failure.h"
#include "platform/regular_file.h"
#include "support/failure_of.h"
#include "support/other_user.h"
#include "support/temporary_folder.h"

namespace tabulon {
namespace {

using test::FailureOf;
using test::ListNames;
using test::ReadBytes;
using test::TemporaryFolder;
using test::WriteBytes;

std::vector<std::string> LinesOf(const TextLines& lines) { return {lines.begin(), lines.end()}; }

mode_t ModeOf(const std::string& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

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

TEST(ReadTextLines, shouldRefuseWhatIsNotARegularFileWithoutWaiting) {
    TemporaryFolder folder;
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    // A FIFO without a writer would block a plain open forever.
    EXPECT_EQ(FailureOf([&] { ReadTextLines(folder / "pipe"); }), "Path/File access error");
    EXPECT_EQ(FailureOf([&] { ReadTextLines(folder.Path()); }), "Path/File access error");
    EXPECT_EQ(FailureOf([] { ReadTextLines("/dev/zero"); }), "Path/File access error");
}

TEST(ReadTextLines, shouldReportAFileItMayNotRead) {
    TemporaryFolder folder;
    test::OpenToOtherUser(folder.Path());
    WriteBytes(folder / "secret.csv", "a,b\n");
    ::chmod((folder / "secret.csv").c_str(), 0600);
    if (::geteuid() != 0) {
        ::chmod((folder / "secret.csv").c_str(), 0000);
    }
    EXPECT_EQ(test::RunAsOtherUser(
                  [&] { return FailureOf([&] { ReadTextLines(folder / "secret.csv"); }); }),
              "Permission denied");
}

// The anonymous memory of this process (RssAnon in /proc/self/status), in bytes.
std::size_t AnonymousMemory() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("RssAnon:", 0) == 0) {
            return std::stoull(line.substr(8)) * 1024;
        }
    }
    return 0;
}

TEST(ReadTextLines, shouldMapAFileLargerThanAnyMemoryWithoutCopyingIt) {
    TemporaryFolder folder;
    const std::string huge = folder / "huge.csv";
    WriteBytes(huge, "a,b\n");
    // Sparse: takes no disk space, but no machine here has this much memory.
    if (::truncate(huge.c_str(), off_t{1} << 42) != 0) {
        GTEST_SKIP() << "the file system cannot hold a file this large";
    }
    const std::size_t before = AnonymousMemory();
    const TextLines lines = ReadTextLines(huge);
    ASSERT_EQ(lines.Bytes().size(), std::size_t{1} << 42);
    EXPECT_EQ(lines.Bytes().substr(0, 4), "a,b\n");
    EXPECT_EQ(lines.Bytes().back(), '\0');
    EXPECT_LT(AnonymousMemory(), before + (std::size_t{16} << 20));
}

// A table large enough to be mapped rather than copied: `lines` rows of `fields` fields.
std::string LargeTable(int lines, int fields) {
    std::string text;
    for (int line = 0; line < lines; ++line) {
        for (int field = 0; field < fields; ++field) {
            if (field != 0) {
                text += ',';
            }
            text += std::to_string(line * fields + field);
        }
        text += line % 3 == 0 ? "\r\n" : "\n";
    }
    return text;
}

TEST(ReadTextLines, shouldMapALargeFileFromALargePageBoundary) {
    TemporaryFolder folder;
    // Large page cache folios are then mapped whole, which spares most faults and TLB misses.
    const std::string text = LargeTable(3000, 300);
    ASSERT_GT(text.size(), std::size_t{2} << 20);
    WriteBytes(folder / "large.csv", text);
    for (int round = 0; round < 3; ++round) {
        const TextLines read = ReadTextLines(folder / "large.csv");
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(read.Bytes().data()) % (std::size_t{2} << 20),
                  0U);
        EXPECT_EQ(read.Bytes(), text);
    }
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

TEST(WriteTextFile, shouldRefuseAResultOfAFileThatWasCutShortWhileBeingRead) {
    TemporaryFolder folder;
    // Wide files are gathered, tall ones scattered; cut short before and after planning, with
    // one thread and with several.
    for (const auto& [lines, fields] : {std::pair{20, 40000}, std::pair{200000, 3}}) {
        for (const auto& [beforePlanning, threads] : {std::pair{true, 1U}, std::pair{false, 1U},
                                                      std::pair{true, 3U}, std::pair{false, 3U}}) {
            const std::string input = folder / "input.csv";
            const std::string target = folder / "out.csv";
            WriteBytes(input, LargeTable(lines, fields));
            WriteBytes(target, "the old result");
            const TextLines read = ReadTextLines(input);
            if (beforePlanning) {
                ASSERT_EQ(::truncate(input.c_str(), 1000), 0);
            }
            const TransposedText result = TransposeLines(read, ",", {}, {.threads = threads});
            if (!beforePlanning) {
                ASSERT_EQ(::truncate(input.c_str(), 1000), 0);
            }
            EXPECT_EQ(FailureOf([&] { WriteTextFile(result, target); }), "Input past end of file");
            EXPECT_TRUE(read.Damaged());
            EXPECT_EQ(ReadBytes(target), "the old result");
            EXPECT_EQ(ListNames(folder.Path()), "input.csv out.csv");
        }
    }
}

TEST(TransposedText, shouldWriteNothingLongerThanTheFileWhenItsCommasChangeWhileRead) {
    TemporaryFolder folder;
    const std::string input = folder / "input.csv";
    // Large enough to be mapped, so the rewrite shows through.
    std::string planned = "aa,bb,cc\ndd,ee,ff\ngg,hh,ii\n";
    while (planned.size() < (std::size_t{1} << 21)) {
        planned += "jj,kk,ll\n";
    }
    WriteBytes(input, planned);
    const TextLines read = ReadTextLines(input);
    Pacer pacer;
    const TransposedText result =
        detail::Transpose<FastScan>(read, ",", detail::Strategy::Gather, pacer);
    // Another program rewrites the second line in place: it no longer has the fields planned.
    const int file = ::open(input.c_str(), O_WRONLY);
    ASSERT_GE(file, 0);
    ASSERT_EQ(::pwrite(file, "dddddddd", 8, 9), 8);
    ::close(file);
    ASSERT_EQ(LinesOf(read)[1], "dddddddd");

    class SizeCheckingSink : public ByteSink {
    public:
        explicit SizeCheckingSink(std::size_t most) : most_(most) {}
        void WriteAt(std::uint64_t, std::string_view bytes) override {
            EXPECT_LE(bytes.size(), most_);
        }

    private:
        std::size_t most_;
    } sink(planned.size());
    // What it writes is not the table's transposition any more, but every piece is a piece of
    // the file, never a run past it.
    result.WriteTo(sink, pacer);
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
        Pacer pacer(closeAtOnce, std::chrono::milliseconds(0));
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
    Pacer pacer(
        [&] {
            if (writing != nullptr) {
                refusedDuringWrite = !writing->TryWriteAt(large.size(), "never written");
            }
        },
        std::chrono::milliseconds(0));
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

TEST(WriteTextFile, shouldGiveNewFilesTheUsualPermissionsAndKeepThoseOfReplacedOnes) {
    TemporaryFolder folder;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    WriteTextFile("new", folder / "new.csv");
    EXPECT_EQ(ModeOf(folder / "new.csv"), 0666 & ~mask);

    WriteBytes(folder / "old.csv", "old");
    ::chmod((folder / "old.csv").c_str(), 0640);
    WriteTextFile("replaced", folder / "old.csv");
    EXPECT_EQ(ModeOf(folder / "old.csv"), 0640u);
}

TEST(WriteTextFile, shouldWriteThroughASymbolicLinkAndKeepTheLink) {
    TemporaryFolder folder;
    WriteBytes(folder / "real.csv", "old");
    ASSERT_EQ(::symlink("real.csv", (folder / "link.csv").c_str()), 0);
    WriteTextFile("new", folder / "link.csv");
    EXPECT_EQ(ReadBytes(folder / "real.csv"), "new");
    struct stat status {};
    ASSERT_EQ(::lstat((folder / "link.csv").c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
}

TEST(WriteTextFile, shouldReportAMissingFolderOrAFolderInTheWay) {
    TemporaryFolder folder;
    EXPECT_EQ(FailureOf([&] { WriteTextFile("x", folder / "missing/out.csv"); }), "Path not found");
    ::mkdir((folder / "taken").c_str(), 0755);
    EXPECT_EQ(FailureOf([&] { WriteTextFile("x", folder / "taken"); }), "Path/File access error");
    EXPECT_EQ(ListNames(folder.Path()), "taken");
}

TEST(WriteTextFile, shouldRefuseAReadOnlyFolderOrFileAndLeaveThemAsTheyWere) {
    TemporaryFolder folder;
    test::OpenToOtherUser(folder.Path());
    const std::string locked = folder / "locked";
    ::mkdir(locked.c_str(), 0555);
    const std::string readOnly = folder / "read-only.csv";
    WriteBytes(readOnly, "keep me");
    ::chmod(readOnly.c_str(), 0444);

    const std::string failures = test::RunAsOtherUser([&] {
        return FailureOf([&] { WriteTextFile("x", locked + "/out.csv"); }) + "|" +
               FailureOf([&] { WriteTextFile("x", readOnly); });
    });
    EXPECT_EQ(failures, "Permission denied|Permission denied");
    EXPECT_EQ(ListNames(locked), "");
    EXPECT_EQ(ReadBytes(readOnly), "keep me");
}

// Runs `body` in a child process whose files may grow to 64 KiB at most, as if the disk had no
// more room, and returns what `body` returned there.
std::string WithRoomFor64KiB(const std::function<std::string()>& body) {
    return test::RunInChildProcess([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{rlim_t{64} * 1024, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return body();
    });
}

bool OnExt4(const std::string& path) {
    struct statfs system {};
    return ::statfs(path.c_str(), &system) == 0 && system.f_type == EXT4_SUPER_MAGIC;
}

TEST(WriteTextFile, shouldFailBeforeProducingAnythingWhenTheDiskHasNoRoomForTheResult) {
    TemporaryFolder folder;
    if (!OnExt4(folder.Path())) {
        GTEST_SKIP() << "room is taken ahead on ext4 only; elsewhere the writes fail as they go";
    }
    const std::string target = folder / "out.csv";
    WriteBytes(target, "the old result");
    const std::string outcome = WithRoomFor64KiB([&] {
        bool produced = false;
        Pacer pacer;
        const std::string failure = FailureOf([&] {
            ReplaceFile(
                target, std::uint64_t{1} << 20, [&](ByteSink&) { produced = true; }, pacer);
        });
        return produced ? failure + ", after producing" : failure;
    });
    EXPECT_EQ(outcome, "Disk full");
    EXPECT_EQ(ReadBytes(target), "the old result");
    EXPECT_EQ(ListNames(folder.Path()), "out.csv");
}

TEST(WriteTextFile, shouldKeepTheOldFileAndLeaveNoTemporaryWhenTheWriteFailsMidway) {
    TemporaryFolder folder;
    const std::string target = folder / "out.csv";
    WriteBytes(target, "the old result");
    const std::string bigText(1 << 20, 'x');
    // Room is taken for the first 64 KiB only, so the writes past them fail partway, as they do
    // on a disk that takes no room ahead once it is full.
    const std::string failure = WithRoomFor64KiB([&] {
        Pacer pacer;
        return FailureOf([&] {
            ReplaceFile(
                target, std::uint64_t{64} << 10, [&](ByteSink& sink) { sink.WriteAt(0, bigText); },
                pacer);
        });
    });
    EXPECT_EQ(failure, "Disk full");
    EXPECT_EQ(ReadBytes(target), "the old result");
    EXPECT_EQ(ListNames(folder.Path()), "out.csv");
}

}  // namespace
}  // namespace tabulon
