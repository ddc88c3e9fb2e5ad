// Reading and writing files where Windows shapes the outcome: pipes and devices, the read-only
// attribute, files other programs hold open, and paths past MAX_PATH (260 characters).
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/text_file.h"
#include "engine/transpose.h"
#include "platform/wide_path.h"
#include "support/case_name.h"
#include "support/failure_of.h"
#include "support/temporary_folder.h"
#include "support/windows_files.h"

namespace tabulon {
namespace {

using test::FailureOf;
using test::ListNames;
using test::ReadBytes;
using test::TemporaryFolder;
using test::WriteBytes;

TEST(ReadTextLines, shouldRefuseAPipeOrADeviceWithoutWaiting) {
    // A pipe no one writes to would block a plain read forever.
    const std::wstring pipe =
        LR"(\\.\pipe\tabulon-test-)" + std::to_wstring(::GetCurrentProcessId());
    const HANDLE server =
        ::CreateNamedPipeW(pipe.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    // The pipe's name carries this process's id, so separate test processes running at once each
    // get their own pipe; the server handle keeps it open with no writer, and ReadTextLines must
    // fail at once with the same message given for the NUL device.
    EXPECT_EQ(FailureOf([&] { ReadTextLines(Utf8(pipe)); }), "Path/File access error");
    ::CloseHandle(server);
    EXPECT_EQ(FailureOf([] { ReadTextLines("NUL"); }), "Path/File access error");
}

TEST(WriteTextFile, shouldRefuseAReadOnlyFileAndLeaveItAsItWas) {
    TemporaryFolder folder;
    const std::string readOnly = folder / "read-only.csv";
    WriteBytes(readOnly, "keep me");
    // The read-only bit is set alongside the archive bit, so the refusal must come from the
    // read-only bit itself.
    test::SetAttributes(readOnly, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(FailureOf([&] { WriteTextFile("x", readOnly); }), "Permission denied");
    // The refused write must leave the old bytes intact, and the next check requires the folder to
    // hold no leftover file beside the original name.
    EXPECT_EQ(ReadBytes(readOnly), "keep me");
    EXPECT_EQ(ListNames(folder.Path()), "read-only.csv");
}

TEST(WriteTextFile, shouldKeepTheHiddenAndSystemAttributesOfTheFileItReplaces) {
    TemporaryFolder folder;
    const std::string target = folder / "out.csv";
    WriteBytes(target, "old");
    test::SetAttributes(target, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    WriteTextFile("new", target);
    EXPECT_EQ(ReadBytes(target), "new");
    // Only the hidden and system bits are masked out, so other bits that the new write may set,
    // such as archive, do not affect the check.
    EXPECT_EQ(test::AttributesOf(target) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM),
              FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
}

// A file another program has open, with the access and sharing that program asked for.
class HeldOpen {
public:
    HeldOpen(const std::string& path, DWORD access, DWORD sharing)
        : handle_(::CreateFileW(test::PrefixedPath(path).c_str(), access, sharing, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {
        // OPEN_EXISTING makes the holder open the file the test already wrote, never create one.
        EXPECT_NE(handle_, INVALID_HANDLE_VALUE) << "the other program could not open it";
    }
    // Copying is deleted so each handle is closed exactly once, by the destructor of the one
    // object that opened it.
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;
    ~HeldOpen() { ::CloseHandle(handle_); }

private:
    HANDLE handle_;
};

struct HolderCase {
    const char* what;
    DWORD access;
    DWORD sharing;
    // Windows lets a file be renamed over only when every program that has it open allows
    // deleting it; some versions refuse even then.
    bool mayBeReplaced;
    // Lets gtest print a parameter as its description instead of its raw bytes.
    friend void PrintTo(const HolderCase& holderCase, std::ostream* out) {
        *out << holderCase.what;
    }
};

class HeldOpenTarget : public ::testing::TestWithParam<HolderCase> {};

TEST_P(HeldOpenTarget, shouldReplaceTheFileOrSaySoAndKeepItWhole) {
    TemporaryFolder folder;
    const std::string target = folder / "out.csv";
    WriteBytes(target, "the old result");
    std::string failure;
    {
        // The holder lives only in this block, so its handle is closed before ReadBytes checks the
        // file's contents below.
        const HeldOpen holder(target, GetParam().access, GetParam().sharing);
        failure = FailureOf([&] { WriteTextFile("the new result", target); });
    }
    // An empty failure text means WriteTextFile succeeded, which only a case marked mayBeReplaced
    // may do.
    if (failure.empty()) {
        EXPECT_TRUE(GetParam().mayBeReplaced);
        EXPECT_EQ(ReadBytes(target), "the new result");
    } else {
        // Otherwise the write must fail with this message and leave the old result whole.
        EXPECT_EQ(failure, "Permission denied");
        EXPECT_EQ(ReadBytes(target), "the old result");
    }
    // In either outcome no temporary or partial file may remain in the folder.
    EXPECT_EQ(ListNames(folder.Path()), "out.csv");
}

// Only the first holder shares FILE_SHARE_DELETE, and it is the only case marked as replaceable.
const HolderCase kHolderCases[] = {
    {"a reader that shares everything", GENERIC_READ,
     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true},
    {"an editor that lets others read and write", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
     false},
    {"a spreadsheet that lets others only read", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
     false},
    {"a program that shares nothing", GENERIC_READ | GENERIC_WRITE, 0, false},
};

INSTANTIATE_TEST_SUITE_P(Holders, HeldOpenTarget, ::testing::ValuesIn(kHolderCases),
                         test::NameFromWhat());

TEST(ReadTextLines, shouldReportAFileAnotherProgramKeepsToItself) {
    TemporaryFolder folder;
    const std::string locked = folder / "locked.csv";
    WriteBytes(locked, "a,b\n");
    // Sharing 0 denies every other open, so even a plain read must be refused.
    const HeldOpen holder(locked, GENERIC_READ | GENERIC_WRITE, 0);
    EXPECT_EQ(FailureOf([&] { ReadTextLines(locked); }), "Permission denied");
}

std::string ReadWhole(const std::string& path) {
    // Binary mode keeps the CR LF bytes as written, so the comparisons see the engine's exact
    // output.
    std::ifstream file(std::filesystem::path(test::PrefixedPath(path)), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(WriteTextFile, shouldConvertAFileWhosePathIsLongerThan260Characters) {
    TemporaryFolder folder;
    const std::string deep = test::MakeDeepFolders(folder.Path(), std::string(60, 'n'), 5);
    const std::string input = deep + "\\in.csv";
    const std::string output = deep + "\\out.csv";
    // Guards the premise of the test: the input path must be well past the 260-character limit.
    ASSERT_GT(input.size(), 300U);
    {
        std::ofstream file(std::filesystem::path(test::PrefixedPath(input)), std::ios::binary);
        file << "a,b\n1,2\n";
    }
    WriteTextFile(TransposeLines(ReadTextLines(input), ";"), output);
    // "a,b\n1,2\n" gives lines "a,b" and "1,2"; their fields transposed and joined with ";" give
    // "a;1" and "b;2", each ended by CR LF.
    EXPECT_EQ(ReadWhole(output), "a;1\r\nb;2\r\n");
    // Replaced in place the second time.
    WriteTextFile("again", output);
    EXPECT_EQ(ReadWhole(output), "again");
}

}  // namespace
}  // namespace tabulon
