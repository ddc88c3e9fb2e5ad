// Reading and writing files on the real file system, failures included.
#include "engine/text_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#include "engine/transpose.h"
#include "platform/failure.h"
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

TEST(ReadTextLines, shouldReportOutOfMemoryForAFileTooLargeToHold) {
    std::ifstream overcommit("/proc/sys/vm/overcommit_memory");
    int policy = -1;
    overcommit >> policy;
    if (policy == 1) {
        GTEST_SKIP() << "the kernel grants any allocation, so none can be refused";
    }
    TemporaryFolder folder;
    const std::string huge = folder / "huge.csv";
    WriteBytes(huge, "");
    // Sparse: takes no disk space, but no machine here has this much memory.
    if (::truncate(huge.c_str(), off_t{1} << 42) != 0) {
        GTEST_SKIP() << "the file system cannot hold a file this large";
    }
    EXPECT_EQ(FailureOf([&] { ReadTextLines(huge); }), "Out of memory");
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

TEST(ReadTextLines, shouldReadALargeFileExactlyAsTheSameTextInMemory) {
    TemporaryFolder folder;
    for (const auto& [lines, fields] : {std::pair{20, 40000}, std::pair{200000, 3}}) {
        const std::string text = LargeTable(lines, fields);
        ASSERT_GT(text.size(), std::size_t{1} << 20);
        WriteBytes(folder / "large.csv", text);
        const TextLines read = ReadTextLines(folder / "large.csv");
        EXPECT_EQ(read.Bytes(), text);
        EXPECT_FALSE(read.Damaged());
        WriteTextFile(TransposeLines(read, ";"), folder / "out.csv");
        EXPECT_EQ(ReadBytes(folder / "out.csv"),
                  TransposeLines(TextLines::FromText(text), ";").ToString());
    }
}

TEST(WriteTextFile, shouldRefuseAResultOfAFileThatWasCutShortWhileBeingRead) {
    TemporaryFolder folder;
    // Wide files are gathered, tall ones scattered; cut short before and after planning.
    for (const auto& [lines, fields] : {std::pair{20, 40000}, std::pair{200000, 3}}) {
        for (const bool beforePlanning : {true, false}) {
            const std::string input = folder / "input.csv";
            const std::string target = folder / "out.csv";
            WriteBytes(input, LargeTable(lines, fields));
            WriteBytes(target, "the old result");
            const TextLines read = ReadTextLines(input);
            if (beforePlanning) {
                ASSERT_EQ(::truncate(input.c_str(), 1000), 0);
            }
            const TransposedText result = TransposeLines(read, ",");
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

TEST(WriteTextFile, shouldKeepTheOldFileAndLeaveNoTemporaryWhenTheWriteFailsMidway) {
    TemporaryFolder folder;
    const std::string target = folder / "out.csv";
    WriteBytes(target, "the old result");
    const std::string bigText(1 << 20, 'x');
    // A file size limit makes the write fail partway, as a full disk would.
    const std::string failure = test::RunInChildProcess([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{rlim_t{64} * 1024, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return FailureOf([&] { WriteTextFile(bigText, target); });
    });
    EXPECT_EQ(failure, "Disk full");
    EXPECT_EQ(ReadBytes(target), "the old result");
    EXPECT_EQ(ListNames(folder.Path()), "out.csv");
}

}  // namespace
}  // namespace tabulon
