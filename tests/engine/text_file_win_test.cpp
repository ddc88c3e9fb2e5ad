// Reading and writing files where Windows shapes the outcome: pipes and devices, the read-only
// attribute, files other programs hold open, and paths past the old 260-character limit.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "engine/text_file.h"
#include "engine/transpose.h"
#include "platform/wide_path.h"
#include "support/failure_of.h"
#include "support/temporary_folder.h"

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
    EXPECT_EQ(FailureOf([&] { ReadTextLines(Utf8(pipe)); }), "Path/File access error");
    ::CloseHandle(server);
    EXPECT_EQ(FailureOf([] { ReadTextLines("NUL"); }), "Path/File access error");
}

}  // namespace
}  // namespace tabulon
