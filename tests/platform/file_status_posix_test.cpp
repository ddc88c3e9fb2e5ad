// Attribute values, the root test and the regular-file test on real files of every kind POSIX
// has: dot names, permission bits, links, FIFOs and sockets.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "platform/file_status.h"
#include "support/case_name.h"
#include "support/failure_of.h"
#include "support/file_tree.h"
#include "support/other_user.h"
#include "support/temporary_folder.h"

namespace tabulon {
namespace {

using test::FailureOf;
using test::PathText;
using test::TemporaryFolder;

// Binding a Unix socket to a path creates a socket entry there, and that entry stays after the
// descriptor is closed. The path is cut to fit sun_path, which the zeroed address keeps
// terminated.
void MakeSocket(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
}

// One of each kind of entry the attribute and file rules tell apart.
void MakeEveryKind(const TemporaryFolder& root) {
    // Names with a trailing slash become folders. After the chmod calls, mode 0466 leaves the
    // owner unable to write while group and others can, so the read-only answer follows the
    // owner's write bit alone.
    test::MakeTree(root.Path(), {"file.csv", "private.csv", "owner-read-only.csv", ".hidden.csv",
                                 "folder/", ".hidden-folder/", "read-only-folder/"});
    ::chmod((root / "private.csv").c_str(), 0600);
    ::chmod((root / "owner-read-only.csv").c_str(), 0466);
    ::chmod((root / "read-only-folder").c_str(), 0555);
    // The targets are relative, so they resolve inside root wherever it lies.
    std::filesystem::create_symlink("file.csv", root / "link-to-file");
    std::filesystem::create_directory_symlink("folder", root / "link-to-folder");
    std::filesystem::create_directory_symlink("folder", root / ".link-to-folder");
    // Nothing named absent is ever made, so this link dangles.
    std::filesystem::create_symlink("absent", root / "dangling");
    // Nothing ever opens the FIFO for writing.
    ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0600), 0);
    MakeSocket(root / "socket");
}

struct AttributeCase {
    const char* what;
    const char* path;
    int attributes;
    friend void PrintTo(const AttributeCase& attributeCase, std::ostream* out) {
        *out << attributeCase.what;
    }
};

class FileAttributesCase : public ::testing::TestWithParam<AttributeCase> {};

TEST_P(FileAttributesCase, shouldGiveTheValueTheFolderRulesExpect) {
    TemporaryFolder root;
    MakeEveryKind(root);
    // Each case builds the whole tree afresh, so no case sees changes made by another.
    EXPECT_EQ(FileAttributes(PathText(root / GetParam().path)), GetParam().attributes);
}

// The values are sums of bits: 32 for a file, 16 for a folder, plus 1 when read only, 2 for a dot
// name and 1024 for a link. For example, a hidden link to a folder gives 1024 + 16 + 2 = 1042, and
// a dangling link keeps only 1024.
const AttributeCase kAttributeCases[] = {
    {"regular file is archive", "file.csv", 32},
    {"file only its owner may write is not read only", "private.csv", 32},
    {"file its owner may not write is read only", "owner-read-only.csv", 33},
    {"dot name is hidden", ".hidden.csv", 34},
    {"folder", "folder", 16},
    {"folder with trailing separator", "folder/", 16},
    {"hidden folder", ".hidden-folder", 18},
    {"read only folder", "read-only-folder", 17},
    {"link to a file", "link-to-file", 1056},
    {"link to a folder", "link-to-folder", 1040},
    {"link to a folder with trailing separator", "link-to-folder/", 1040},
    {"hidden link to a folder", ".link-to-folder", 1042},
    {"dangling link", "dangling", 1024},
    {"fifo has no attribute", "fifo", 0},
};

INSTANTIATE_TEST_SUITE_P(Kinds, FileAttributesCase, ::testing::ValuesIn(kAttributeCases),
                         test::NameFromWhat());

TEST(IsRootFolder, shouldHoldOnlyForTheTopOfTheTree) {
    TemporaryFolder root;
    test::MakeTree(root.Path(), {"folder/"});
    // A single slash and a doubled one both count as the top. The temporary root and a folder
    // inside it do not.
    EXPECT_TRUE(IsRootFolder(QStringLiteral("/")));
    EXPECT_TRUE(IsRootFolder(QStringLiteral("//")));
    EXPECT_FALSE(IsRootFolder(PathText(root.Path())));
    EXPECT_FALSE(IsRootFolder(PathText(root / "folder/")));
    // A folder that does not exist is a failure, not a false answer.
    EXPECT_EQ(FailureOf([&] { IsRootFolder(PathText(root / "absent/")); }), "Path not found");
}

struct RegularCase {
    const char* what;
    const char* path;
    bool regular;
    friend void PrintTo(const RegularCase& regularCase, std::ostream* out) {
        *out << regularCase.what;
    }
};

class OpensAsRegularFileCase : public ::testing::TestWithParam<RegularCase> {};

TEST_P(OpensAsRegularFileCase, shouldHoldOnlyForRegularFiles) {
    TemporaryFolder root;
    MakeEveryKind(root);
    EXPECT_EQ(OpensAsRegularFile(PathText(root / GetParam().path)), GetParam().regular);
}

// A link counts as what it points to. A dangling link, a missing name and a file named with a
// trailing slash all give false.
const RegularCase kRegularCases[] = {
    {"regular file", "file.csv", true},
    {"read only file", "owner-read-only.csv", true},
    {"link to a file", "link-to-file", true},
    {"folder", "folder", false},
    {"link to a folder", "link-to-folder", false},
    {"fifo without a writer", "fifo", false},
    {"socket", "socket", false},
    {"dangling link", "dangling", false},
    {"missing", "absent.csv", false},
    {"file named as a folder", "file.csv/", false},
};

INSTANTIATE_TEST_SUITE_P(Kinds, OpensAsRegularFileCase, ::testing::ValuesIn(kRegularCases),
                         test::NameFromWhat());

TEST(OpensAsRegularFile, shouldRefuseDevicesAndUnnameableTexts) {
    // A character device opens but is no regular file.
    EXPECT_FALSE(OpensAsRegularFile(QStringLiteral("/dev/null")));
    // An empty text names no file.
    EXPECT_FALSE(OpensAsRegularFile(QString()));
    TemporaryFolder root;
    test::MakeTree(root.Path(), {"a"});
    // The NUL would cut the name down to the existing file "a".
    EXPECT_FALSE(OpensAsRegularFile(PathText(root / "a") + QChar(u'\0') + QStringLiteral("b")));
}

TEST(OpensAsRegularFile, shouldNeedNoPermissionToReadTheFile) {
    TemporaryFolder root;
    // Another user must be able to reach root before the file and the folder are closed to
    // everyone with mode 0000.
    test::OpenToOtherUser(root.Path());
    test::MakeTree(root.Path(), {"secret.csv", "closed/inside.csv"});
    ::chmod((root / "secret.csv").c_str(), 0000);
    ::chmod((root / "closed").c_str(), 0000);
    // The lambda adds a word for each file it sees, so "secret " alone means the locked file still
    // counts while the file in the closed folder does not.
    const std::string seen = test::RunAsOtherUser([&] {
        return std::string(OpensAsRegularFile(PathText(root / "secret.csv")) ? "secret " : "") +
               (OpensAsRegularFile(PathText(root / "closed/inside.csv")) ? "inside" : "");
    });
    // A folder the user may not pass through hides its files all the same.
    EXPECT_EQ(seen, "secret ");
}

}  // namespace
}  // namespace tabulon
