// Wildcard matching of file names, and the listing of a folder's files by a pattern.
#include "platform/wildcard_listing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/case_name.h"
#include "support/failure_of.h"
#include "support/file_tree.h"
#include "support/temporary_folder.h"

namespace tabulon {
namespace {

using test::FailureOf;
using test::PathText;
using test::TemporaryFolder;
using ::testing::UnorderedElementsAre;

// One row of the table: what names the case, and PrintTo lets gtest print that text instead of the
// structure's raw fields when a case fails.
struct WildcardCase {
    const char* what;
    const char16_t* name;
    const char16_t* pattern;
    bool matches;
    friend void PrintTo(const WildcardCase& wildcardCase, std::ostream* out) {
        *out << wildcardCase.what;
    }
};

class MatchesWildcardCase : public ::testing::TestWithParam<WildcardCase> {};

// Each row runs through MatchesWildcard alone, with no folder, and must give the expected answer.
TEST_P(MatchesWildcardCase, shouldMatchAsTheListingDoes) {
    EXPECT_EQ(MatchesWildcard(GetParam().name, GetParam().pattern), GetParam().matches);
}

// Worked cases: "*.*" also takes "README" and ".profile", so the dot need not be present;
// "notes.*" takes the bare "notes"; "*-c.csv" takes "a-b-c.csv" only because the star may cover
// "a-b" and not just "a"; case folding reaches Latin-1, so É matches é.
const WildcardCase kWildcardCases[] = {
    {"star matches every name", u"report.csv", u"*", true},
    {"star dot star matches a name with an extension", u"report.csv", u"*.*", true},
    {"star dot star matches a name without an extension", u"README", u"*.*", true},
    {"star dot star matches a dot name", u".profile", u"*.*", true},
    {"extension pattern", u"report.csv", u"*.csv", true},
    {"other extension", u"report.txt", u"*.csv", false},
    {"extension must end the name", u"report.csv.bak", u"*.csv", false},
    {"extension must be whole", u"report.csvx", u"*.csv", false},
    {"star may match nothing", u".csv", u"*.csv", true},
    {"letters compare without case", u"REPORT.Csv", u"*.cSV", true},
    {"latin 1 letters compare without case", u"\u00c9T\u00c9.csv", u"\u00e9t\u00e9.*", true},
    {"name without wildcards compares without case", u"Report.CSV", u"report.csv", true},
    {"name without wildcards must be whole", u"report.csv", u"report.cs", false},
    {"question mark takes one character", u"a1.csv", u"a?.csv", true},
    {"question mark takes no more than one", u"a12.csv", u"a?.csv", false},
    {"question mark takes any character", u"a..csv", u"a?.csv", true},
    {"star backs up to find a later match", u"a-b-c.csv", u"*-c.csv", true},
    {"two stars", u"data-2020-final.csv", u"*2020*.csv", true},
    {"two stars without the middle part", u"data-2021-final.csv", u"*2020*.csv", false},
    {"trailing dot star matches the bare name", u"notes", u"notes.*", true},
    {"trailing dot star matches any extension", u"notes.txt.bak", u"notes.*", true},
    {"trailing dot star still needs the name", u"note", u"notes.*", false},
    {"empty name matches only stars", u"", u"*", true},
    {"empty pattern matches nothing", u"a", u"", false},
};

INSTANTIATE_TEST_SUITE_P(Patterns, MatchesWildcardCase, ::testing::ValuesIn(kWildcardCases),
                         test::NameFromWhat());

// Turns the names into UTF-8 std::string so the matchers can compare them with plain char
// literals.
std::vector<std::string> Bytes(const QStringList& names) {
    std::vector<std::string> bytes;
    for (const QString& name : names) {
        bytes.push_back(name.toStdString());
    }
    return bytes;
}

TEST(ListMatchingFiles, shouldListEveryEntryButFolders) {
    TemporaryFolder root;
    // The trailing slash in "folder.csv/" makes a folder, which matches "*.csv" yet is left out;
    // the dot name is listed, "B.CSV" matches without case, and a pattern that matches nothing
    // gives an empty list, not a failure.
    test::MakeTree(root.Path(), {"a.csv", "B.CSV", ".hidden.csv", "notes.txt", "folder.csv/"});
    // The folder is passed with a trailing separator, from joining an empty name.
    const QString folder = PathText(root / "");

    EXPECT_THAT(Bytes(ListMatchingFiles(folder, QStringLiteral("*.csv"))),
                UnorderedElementsAre("a.csv", "B.CSV", ".hidden.csv"));
    EXPECT_THAT(Bytes(ListMatchingFiles(folder, QStringLiteral("*.*"))),
                UnorderedElementsAre("a.csv", "B.CSV", ".hidden.csv", "notes.txt"));
    EXPECT_THAT(Bytes(ListMatchingFiles(folder, QStringLiteral("*.xls"))), ::testing::IsEmpty());
}

// A missing folder throws a Failure with its own text instead of giving an empty list, so callers
// can tell the two apart.
TEST(ListMatchingFiles, shouldFailWhenTheFolderIsMissing) {
    TemporaryFolder root;
    EXPECT_EQ(
        FailureOf([&] { ListMatchingFiles(PathText(root / "absent/"), QStringLiteral("*")); }),
        "Path not found");
}

}  // namespace
}  // namespace tabulon
