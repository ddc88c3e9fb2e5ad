// The files named on the command line, as the list takes them.
#include "filelist/command_line_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/case_name.h"
#include "support/file_tree.h"
#include "support/qt_printers.h"
#include "support/temporary_folder.h"

namespace tabulon {
namespace {

// One row of the table: style picks Windows or POSIX path rules, workingFolder anchors relative
// names, arguments hold the raw bytes as the program receives them, and listed holds the expected
// paths in argument order. unreadable defaults to empty, so rows whose arguments all decode as
// UTF-8 can leave it out.
struct Case {
    std::string what;
    PathStyle style;
    QString workingFolder;
    QByteArrayList arguments;
    QStringList listed;
    QStringList unreadable = {};

    // Lets gtest print a failing case by its description alone rather than field by field.
    friend void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }
};

class CommandLineFilesTest : public ::testing::TestWithParam<Case> {};

// Every folder counts as plain here, except those named "link".
bool PlainUnlessLink(const QString& path) {
    // Decides by the path's ending alone, without the file system: a folder whose path ends in
    // "link" or "missing" is not plain, so a ".." after it stays, while ".." after any other
    // folder, such as "forty", may remove that folder.
    return !path.endsWith(QLatin1String("link")) && !path.endsWith(QLatin1String("missing"));
}

TEST_P(CommandLineFilesTest, shouldListEveryNamedFileInOrder) {
    const Case& c = GetParam();
    // The predicate, not the folders that exist where the test runs, decides which ".." may go, so
    // each row gives the same result on every platform.
    const NamedFiles named =
        CommandLineFiles(c.arguments, c.workingFolder, c.style, PlainUnlessLink);
    EXPECT_EQ(named.paths, c.listed);
    // Both lists are compared, so a row that expects no unreadable names also fails if any
    // argument is set aside as unreadable.
    EXPECT_EQ(named.unreadableNames, c.unreadable);
}

// Expected texts are written as UTF-8 literals, the same bytes the arguments carry, so S decodes
// them as UTF-8 explicitly.
QString S(const char* text) { return QString::fromUtf8(text); }

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineFilesTest,
    ::testing::Values(
        Case{"nothing named", PathStyle::Posix, S("/home/ann"), {}, {}},
        Case{"names in any script, as the program's arguments carry them",
             PathStyle::Windows,
             S("C:\\Users\\ann"),
             {"Ελληνικά.csv", "D:\\数据\\表.csv", "report 📊.csv"},
             {S("C:\\Users\\ann\\Ελληνικά.csv"), S("D:\\数据\\表.csv"),
              S("C:\\Users\\ann\\report 📊.csv")}},
        Case{"relative names are taken from the working folder in order",
             PathStyle::Posix,
             S("/home/ann"),
             {"b.csv", "data/a.csv", "b.csv"},
             {S("/home/ann/b.csv"), S("/home/ann/data/a.csv"), S("/home/ann/b.csv")}},
        Case{"dots name the file the system would open",
             PathStyle::Posix,
             S("/home/ann"),
             {"../x.csv", "./y.csv", "forty/../a.csv", "/../../b.csv"},
             {S("/home/x.csv"), S("/home/ann/y.csv"), S("/home/ann/a.csv"), S("/b.csv")}},
        Case{"dots after a link or a missing folder stay",
             PathStyle::Posix,
             S("/w"),
             {"link/../a.csv", "missing/../b.csv", "sub/link/./../c.csv"},
             {S("/w/link/../a.csv"), S("/w/missing/../b.csv"), S("/w/sub/link/../c.csv")}},
        Case{"absolute names are kept and tidied",
             PathStyle::Posix,
             S("/home/ann"),
             {"/data//x.csv", "//srv/y.csv", "/data///z.csv"},
             {S("/data/x.csv"), S("/srv/y.csv"), S("/data/z.csv")}},
        Case{"a working folder of the root gets no second separator",
             PathStyle::Posix,
             S("/"),
             {"x.csv"},
             {S("/x.csv")}},
        Case{"a name that is no file is listed all the same",
             PathStyle::Posix,
             S("/w"),
             {"missing.csv", "folder/", "folder/."},
             {S("/w/missing.csv"), S("/w/folder/"), S("/w/folder/")}},
        Case{"empty arguments name nothing",
             PathStyle::Posix,
             S("/w"),
             {"", "a.csv"},
             {S("/w/a.csv")}},
        Case{"Windows drive paths and network paths are absolute",
             PathStyle::Windows,
             S(R"(C:\Work)"),
             {R"(D:\\Data\x.csv)", R"(\\server\share\y.csv)", R"(sub\z.csv)"},
             {S(R"(D:\Data\x.csv)"), S(R"(\\server\share\y.csv)"), S(R"(C:\Work\sub\z.csv)")}},
        Case{"Windows names with slashes are listed with backslashes",
             PathStyle::Windows,
             S("C:/t"),
             {"in/ragged.csv", "C:/t/in/grid.csv", R"(C:\t\in/x.csv)", R"(\\server\share/a.csv)",
              "//server/share/b.csv", "in/../c.csv"},
             {S(R"(C:\t\in\ragged.csv)"), S(R"(C:\t\in\grid.csv)"), S(R"(C:\t\in\x.csv)"),
              S(R"(\\server\share\a.csv)"), S(R"(\\server\share\b.csv)"), S(R"(C:\t\c.csv)")}},
        Case{"a Windows name from the root starts at the working folder's drive or share",
             PathStyle::Windows,
             S("C:/t"),
             {"/data/x.csv", R"(\data\y.csv)"},
             {S(R"(C:\data\x.csv)"), S(R"(C:\data\y.csv)")}},
        Case{"a Windows name from the root of a share",
             PathStyle::Windows,
             S("//server/share/t"),
             {"/data/x.csv", "in/y.csv"},
             {S(R"(\\server\share\data\x.csv)"), S(R"(\\server\share\t\in\y.csv)")}},
        Case{"a Windows long path is taken as written",
             PathStyle::Windows,
             S("C:/t"),
             {R"(\\?\C:\long\x.csv)", R"(\\?\C:\long/y.csv)"},
             {S(R"(\\?\C:\long\x.csv)"), S(R"(\\?\C:\long/y.csv)")}},
        Case{"a POSIX backslash is part of the name",
             PathStyle::Posix,
             S("/t"),
             {R"(in\ragged.csv)", R"(C:\t\in/x.csv)"},
             {S(R"(/t/in\ragged.csv)"), S(R"(/t/C:\t\in/x.csv)")}},
        Case{"Windows dots stop at the drive and at the share",
             PathStyle::Windows,
             S(R"(C:\Work)"),
             {R"(..\..\x.csv)", R"(\\server\share\..\y.csv)", R"(sub\.\..\z.csv)"},
             {S(R"(C:\x.csv)"), S(R"(\\server\share\y.csv)"), S(R"(C:\Work\z.csv)")}}),
    test::NameFromWhat());

}  // namespace
}  // namespace tabulon
