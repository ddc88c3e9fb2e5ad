// Previewing files that POSIX keeps from being read: another user's, a FIFO, a device.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "engine/table_preview.h"
#include "platform/regular_file.h"
#include "support/failure_of.h"
#include "support/other_user.h"
#include "support/temporary_folder.h"

namespace tabulon {
namespace {

using test::FailureOf;
using test::TemporaryFolder;

// The folder is opened to another user, and the file is made readable only by its owner. Both
// reads then run as that other user.
TEST(PreviewFile, shouldFailOnAFileItMayNotReadAsReadingItWholeFails) {
    TemporaryFolder folder;
    test::OpenToOtherUser(folder.Path());
    const std::string secret = folder / "secret.csv";
    test::WriteBytes(secret, "a,b\n1,2\n");
    ::chmod(secret.c_str(), 0600);
    if (::geteuid() != 0) {
        ::chmod(secret.c_str(), 0000);
    }
    // The two messages are joined with "|" so one comparison checks both of them.
    const std::string failures = test::RunAsOtherUser([&] {
        Pacer pacer;
        return FailureOf([&] { ReadWholeFile(secret, pacer); }) + "|" +
               FailureOf([&] { PreviewFile(secret, {}, ","); });
    });
    EXPECT_EQ(failures, "Permission denied|Permission denied");
}

// A FIFO with no writer and /dev/zero, which never ends, must both be refused with an access error
// instead of being read.
TEST(PreviewFile, shouldRefuseAFifoOrADeviceWithoutWaiting) {
    TemporaryFolder folder;
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    EXPECT_EQ(FailureOf([&] { PreviewFile(folder / "pipe", {}, ","); }), "Path/File access error");
    EXPECT_EQ(FailureOf([] { PreviewFile("/dev/zero", {}, ","); }), "Path/File access error");
}

}  // namespace
}  // namespace tabulon
