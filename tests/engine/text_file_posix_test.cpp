// Reading and writing files where POSIX shapes the outcome: FIFOs and devices, permissions and
// other users, links, sparse files, files cut short while mapped, and a full disk.
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>

#include "engine/text_file.h"
#include "engine/transpose.h"
#include "platform/regular_file.h"
#include "support/failure_of.h"
#include "support/large_table.h"
#include "support/other_user.h"
#include "support/temporary_folder.h"

namespace tabulon {
namespace {

using test::FailureOf;
using test::LargeTable;
using test::ListNames;
using test::ReadBytes;
using test::TemporaryFolder;
using test::WriteBytes;

mode_t ModeOf(const std::string& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_mode & 07777;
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

// Runs `body` in a child process whose files may grow to `room` bytes at most, as if the disk
// had no more room, and returns what `body` returned there.
std::string WithRoomFor(rlim_t room, const std::function<std::string()>& body) {
    return test::RunInChildProcess([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{room, RLIM_INFINITY};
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
    const std::string outcome = WithRoomFor(rlim_t{64} << 10, [&] {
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
    const std::string failure = WithRoomFor(rlim_t{64} << 10, [&] {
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

TEST(WriteTextFile, shouldKeepWhatWasThereAndLeaveNoTemporaryWhenASmallResultFindsNoRoom) {
    // A new result of one page is written without taking its room ahead; a larger one, or one
    // that replaces a file, takes it first.
    for (const bool replacing : {false, true}) {
        for (const std::size_t size : {std::size_t{4000}, std::size_t{20000}}) {
            const std::string variant =
                std::to_string(size) + (replacing ? " bytes over a file" : " bytes");
            TemporaryFolder folder;
            const std::string target = folder / "out.csv";
            if (replacing) {
                WriteBytes(target, "the old result");
            }
            const std::string text(size, 'x');
            const std::string failure =
                WithRoomFor(1024, [&] { return FailureOf([&] { WriteTextFile(text, target); }); });
            EXPECT_EQ(failure, "Disk full") << variant;
            EXPECT_EQ(ListNames(folder.Path()), replacing ? "out.csv" : "") << variant;
            if (replacing) {
                EXPECT_EQ(ReadBytes(target), "the old result") << variant;
            }
        }
    }
}

TEST(ReadTextLines, shouldRefuseAFifoOrADeviceWithoutWaiting) {
    TemporaryFolder folder;
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    // A FIFO without a writer would block a plain open forever.
    EXPECT_EQ(FailureOf([&] { ReadTextLines(folder / "pipe"); }), "Path/File access error");
    EXPECT_EQ(FailureOf([] { ReadTextLines("/dev/zero"); }), "Path/File access error");
}
}  // namespace
}  // namespace tabulon
