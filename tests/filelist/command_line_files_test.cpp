// The files named on the command line, as the list takes them.
#include "filelist/command_line_files.h"

#include <gtest/gtest.h>

#include "support/case_name.h"
#include "support/qt_printers.h"

namespace tabulon {
namespace {

struct Case {
    std::string what;
    PathStyle style;
    QString workingFolder;
    QStringList arguments;
    QStringList listed;
};

class CommandLineFilesTest : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLineFilesTest, shouldListEveryNamedFileInOrder) {
    const Case& c = GetParam();
    EXPECT_EQ(CommandLineFiles(c.arguments, c.workingFolder, c.style), c.listed);
}

QString S(const char* text) { return QString::fromUtf8(text); }

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineFilesTest,
    ::testing::Values(
        Case{"nothing named", PathStyle::Posix, S("/home/ann"), {}, {}},
        Case{"relative names are taken from the working folder in order",
             PathStyle::Posix,
             S("/home/ann"),
             {S("b.csv"), S("data/a.csv"), S("b.csv")},
             {S("/home/ann/b.csv"), S("/home/ann/data/a.csv"), S("/home/ann/b.csv")}},
        Case{"dots stay as they were typed",
             PathStyle::Posix,
             S("/home/ann"),
             {S("../x.csv"), S("./y.csv")},
             {S("/home/ann/../x.csv"), S("/home/ann/./y.csv")}},
        Case{"absolute names are kept and tidied",
             PathStyle::Posix,
             S("/home/ann"),
             {S("/data//x.csv"), S("//srv/y.csv")},
             {S("/data/x.csv"), S("/srv/y.csv")}},
        Case{"a working folder of the root gets no second separator",
             PathStyle::Posix,
             S("/"),
             {S("x.csv")},
             {S("/x.csv")}},
        Case{"doubled separators in a relative name collapse",
             PathStyle::Posix,
             S("/w"),
             {S("a//b.csv")},
             {S("/w/a/b.csv")}},
        Case{"a name that is no file is listed all the same",
             PathStyle::Posix,
             S("/w"),
             {S("missing.csv"), S("folder/")},
             {S("/w/missing.csv"), S("/w/folder/")}},
        Case{"empty arguments name nothing",
             PathStyle::Posix,
             S("/w"),
             {S(""), S("a.csv")},
             {S("/w/a.csv")}},
        Case{"Windows drive paths and network paths are absolute",
             PathStyle::Windows,
             S(R"(C:\Work)"),
             {S(R"(D:\\Data\x.csv)"), S(R"(\\server\share\y.csv)"), S(R"(sub\z.csv)")},
             {S(R"(D:\Data\x.csv)"), S(R"(\\server\share\y.csv)"), S(R"(C:\Work\sub\z.csv)")}}),
    test::NameFromWhat());

}  // namespace
}  // namespace tabulon
