// Reading the start of a file: as much as asked and no more, and whether the file ends there.
#include "platform/regular_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "support/failure_of.h"
#include "support/temporary_folder.h"

namespace tabulon {
namespace {

using test::FailureOf;
using test::TemporaryFolder;
using test::WriteBytes;

// Wraps ReadFileStart with a fresh Pacer for each call, so the cases and tests do not share one.
FileStart StartOf(const std::string& path, std::size_t limit) {
    Pacer pacer;
    return ReadFileStart(path, limit, pacer);
}

// whole says whether the returned bytes are the entire file. With the 8-byte table, a limit of 8
// returns all of it and whole is true, while a limit of 7 returns "a,b\n1,2" and whole is false.
// So the reader must find out whether anything lies past the limit. With a limit of 0, an empty
// file is whole but "a" is not.
TEST(ReadFileStart, shouldReadUpToTheLimitAndTellWhetherTheFileEndsWithin) {
    struct Case {
        const char* what;
        std::string content;
        std::size_t limit;
        std::string bytes;
        bool whole;
    };
    // Longer than one read of the system's, so the reads go on to the limit.
    const std::string large(std::size_t{9} << 20, 'x');
    const Case cases[] = {
        {"shorter than the limit", "a,b\n1,2\n", 100, "a,b\n1,2\n", true},
        {"longer than the limit", "a,b\n1,2\n", 5, "a,b\n1", false},
        {"exactly the limit", "a,b\n1,2\n", 8, "a,b\n1,2\n", true},
        {"one byte past the limit", "a,b\n1,2\n", 7, "a,b\n1,2", false},
        {"empty", "", 100, "", true},
        {"empty with no room asked", "", 0, "", true},
        {"no room asked", "a", 0, "", false},
        {"past one read of the system's", large + "y", large.size(), large, false},
    };
    TemporaryFolder folder;
    for (const Case& example : cases) {
        SCOPED_TRACE(example.what);
        // Every case writes to the same file name, so each write must replace the earlier,
        // possibly longer, content.
        WriteBytes(folder / "table.csv", example.content);
        const FileStart start = StartOf(folder / "table.csv", example.limit);
        EXPECT_EQ(start.bytes, example.bytes);
        EXPECT_EQ(start.whole, example.whole);
    }
}

// Passes only if reading stops at the limit instead of walking the rest of the file.
TEST(ReadFileStart, shouldTakeNoLongerForAHugeFileThanForASmallOne) {
    TemporaryFolder folder;
    const std::string huge = folder / "huge.csv";
    WriteBytes(huge, "a,b\n");
    // Sparse: takes no disk space, but reading it whole would take minutes.
    std::error_code error;
    // 1 << 40 bytes is 1 TiB. Growing the file fills everything after "a,b\n" with zero bytes,
    // which is why the fifth byte checked below is '\0'.
    std::filesystem::resize_file(test::FileSystemPath(huge), std::uint64_t{1} << 40, error);
    if (error) {
        GTEST_SKIP() << "the file system cannot hold a file this large";
    }
    const auto before = std::chrono::steady_clock::now();
    // 2 << 20 is 2097152 bytes, which is the exact size the assertion below expects.
    const FileStart start = StartOf(huge, std::size_t{2} << 20);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
    ASSERT_EQ(start.bytes.size(), std::size_t{2} << 20);
    EXPECT_EQ(start.bytes.substr(0, 5), std::string("a,b\n\0", 5));
    EXPECT_FALSE(start.whole);
}

// Failures for a missing file, a missing folder in the path, and a folder given as the file must
// carry the same message ReadWholeFile gives. The last two checks pin the exact words.
TEST(ReadFileStart, shouldFailAsReadingTheWholeFileFails) {
    TemporaryFolder folder;
    const std::string paths[] = {folder / "absent.csv", folder / "absent/x.csv", folder.Path()};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        Pacer pacer;
        const std::string whole = FailureOf([&] { ReadWholeFile(path, pacer); });
        // Requiring a non-empty failure makes sure each path really fails, so the comparison below
        // cannot pass with both sides empty.
        EXPECT_NE(whole, "");
        EXPECT_EQ(FailureOf([&] { StartOf(path, 100); }), whole);
    }
    EXPECT_EQ(FailureOf([&] { StartOf(folder / "absent.csv", 100); }), "File not found");
    EXPECT_EQ(FailureOf([&] { StartOf(folder.Path(), 100); }), "Path/File access error");
}

}  // namespace
}  // namespace tabulon
