// Folder and file tests, unsafe names and the wildcard listing of a folder's files.
#include "folders/folder_queries.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "support/case_name.h"
#include "support/failure_of.h"
#include "support/file_tree.h"
#include "support/script_samples.h"
#include "support/temporary_folder.h"

namespace tabulon {
namespace {

using test::FailureOf;
using test::PathText;
using test::TemporaryFolder;
using ::testing::ElementsAreArray;
using ::testing::UnorderedElementsAreArray;

// One entry below the fixture folder, with the answers IsFolder and IsExistingFile must give for
// it; `what` names the case and is all PrintTo shows.
struct PathCase {
    const char* what;
    const char* path;  // below the fixture; nullptr for the empty text
    bool isFolder;
    bool isExistingFile;
    friend void PrintTo(const PathCase& pathCase, std::ostream* out) { *out << pathCase.what; }
};

class PathTestCase : public ::testing::TestWithParam<PathCase> {
protected:
    // Every case gets the same freshly built tree, and each case's path names one of its entries
    // or an absent one. On POSIX the tree also holds a file and a folder whose names contain byte
    // 0xFF, which is not valid UTF-8, plus two links and a FIFO.
    PathTestCase() {
        test::MakeTree(root_.Path(), {"file.csv", ".hidden.csv", "café.csv", "данные.csv",
                                      "数据表.csv", "report 📊.csv", "folder/", "δεδομένα/"});
#ifndef _WIN32
        // Windows names are UTF-16 text: no name fails to decode, and links need privileges.
        test::MakeTree(root_.Path(), {"bad\xff.csv", "bad\xff/"});
        // Both link targets are relative, so they resolve against the fixture folder that holds
        // the links and point at file.csv and folder.
        std::filesystem::create_symlink("file.csv", root_ / "link-to-file");
        std::filesystem::create_directory_symlink("folder", root_ / "link-to-folder");
        ::mkfifo((root_ / "fifo").c_str(), 0600);
#endif
    }
    // A null path gives the empty text, not the fixture folder: root_ / "" would name an existing
    // folder and make the "empty text" case meaningless.
    QString Path() const {
        return GetParam().path == nullptr ? QString() : PathText(root_ / GetParam().path);
    }

private:
    TemporaryFolder root_;
};

// Both predicates are checked on every path, so no case may be a folder and an existing file at
// once, and a FIFO must count as neither.
TEST_P(PathTestCase, shouldTellFoldersAndFiles) {
    EXPECT_EQ(IsFolder(Path()), GetParam().isFolder);
    EXPECT_EQ(IsExistingFile(Path()), GetParam().isExistingFile);
}

// The two undecodable names exist on disk yet count as neither, and links answer for their
// targets. A trailing separator still names a folder.
const PathCase kPathCases[] = {
    {"file", "file.csv", false, true},
    {"hidden file", ".hidden.csv", false, true},
    {"file with latin 1 accents", "café.csv", false, true},
    {"file with a cyrillic name", "данные.csv", false, true},
    {"file with a chinese name", "数据表.csv", false, true},
    {"file with an emoji", "report 📊.csv", false, true},
    {"folder", "folder", true, false},
    {"folder with trailing separator", "folder/", true, false},
    {"folder with a greek name", "δεδομένα", true, false},
#ifndef _WIN32
    {"file whose name does not decode", "bad\xff.csv", false, false},
    {"folder whose name does not decode", "bad\xff", false, false},
    {"link to a file", "link-to-file", false, true},
    {"link to a folder", "link-to-folder", true, false},
    {"fifo", "fifo", false, false},
#endif
    {"missing", "absent.csv", false, false},
    {"below a missing folder", "absent/x.csv", false, false},
    {"empty text", nullptr, false, false},
};

INSTANTIATE_TEST_SUITE_P(Paths, PathTestCase, ::testing::ValuesIn(kPathCases),
                         test::NameFromWhat());

// A UTF-16 name and whether HasUnsafeChar must flag it.
struct NameCase {
    const char* what;
    const char16_t* name;
    bool unsafe;
    friend void PrintTo(const NameCase& nameCase, std::ostream* out) { *out << nameCase.what; }
};

class HasUnsafeCharCase : public ::testing::TestWithParam<NameCase> {};

// Taken together, the cases flag code units below 32, 127 through 159, '?' and a lone surrogate.
// U+FFFD itself passes, as does an emoji written as a full surrogate pair.
TEST_P(HasUnsafeCharCase, shouldRefuseNamesThatDidNotDecodeOrHoldControlsOrQuestionMarks) {
    EXPECT_EQ(HasUnsafeChar(QString::fromUtf16(GetParam().name)), GetParam().unsafe);
}

// The cases sit on each edge of the ranges: 31 and 127 are unsafe but 160 is not, and 128 and 159
// are both unsafe. U+2013 stands for the other code points above 159 that are not surrogates.
const NameCase kNameCases[] = {
    {"empty", u"", false},
    {"plain", u"Data 2020 (final)~", false},
    {"latin 1 letters", u"caf\u00e9 \u00ff", false},
    {"no break space 160", u"a\u00a0b", false},
    {"en dash", u"a\u2013b", false},
    {"cyrillic", u"данные", false},
    {"greek", u"δεδομένα", false},
    {"chinese", u"数据表", false},
    {"emoji outside the basic plane", u"report 📊", false},
    {"tab below 32", u"a\tb", true},
    {"unit separator 31", u"a\u001fb", true},
    {"delete 127", u"a\u007fb", true},
    {"c1 control 128", u"a\u0080b", true},
    {"c1 control 159", u"a\u009fb", true},
    {"question mark 63", u"what?", true},
    {"replacement character itself", u"a\ufffdb", false},
    {"half a surrogate pair", u"a\xd83d", true},
};

INSTANTIATE_TEST_SUITE_P(Names, HasUnsafeCharCase, ::testing::ValuesIn(kNameCases),
                         test::NameFromWhat());

// The names are copied as UTF-8 bytes from index 1 up to UpperBound, so the empty element 0 of a
// listing with no match yields an empty vector.
std::vector<std::string> NamesOf(const FileNameArray& names) {
    std::vector<std::string> bytes;
    for (int index = 1; index <= names.UpperBound(); ++index) {
        bytes.push_back(names.At(index).toStdString());
    }
    return bytes;
}

// The pattern arrives as UTF-8, so a test can pass Cyrillic or other non-ASCII patterns as plain
// byte literals.
FileNameArray ListFiles(const TemporaryFolder& root, const char* pattern) {
    return ListFilesByPattern(PathText(root.Path()), QString::fromUtf8(pattern));
}

// A folder named data.csv does not match, because only files are listed. With no match the result
// still has one element, index 0, holding the empty text, so index 1 is out of range.
TEST(ListFilesByPattern, shouldGiveOneEmptyElementZeroWhenNothingMatches) {
    TemporaryFolder root;
    test::MakeTree(root.Path(), {"notes.txt", "data.csv/"});
    const FileNameArray names = ListFiles(root, "*.csv");
    EXPECT_EQ(names.UpperBound(), 0);
    EXPECT_EQ(names.At(0), QString());
    EXPECT_EQ(FailureOf([&] { names.At(1); }), "Subscript out of range");
}

// The parameter is how many matching files are made; other.txt sits beside them and must never be
// listed.
class ListFilesByPatternCount : public ::testing::TestWithParam<int> {};

// 100 fill the first size exactly; 101 need one growth and the final trim.
TEST_P(ListFilesByPatternCount, shouldIndexEveryNameFromOne) {
    TemporaryFolder root;
    std::vector<std::string> expected;
    for (int index = 0; index < GetParam(); ++index) {
        expected.push_back("f" + std::to_string(index) + ".csv");
        test::WriteBytes(root / expected.back(), "");
    }
    test::WriteBytes(root / "other.txt", "");
    const FileNameArray names = ListFiles(root, "*.csv");
    // Once anything matches, the valid indices are exactly 1 through N. Element 0, which is valid
    // when nothing matches, is then out of range, as is N + 1.
    EXPECT_EQ(names.UpperBound(), GetParam());
    EXPECT_THAT(NamesOf(names), UnorderedElementsAreArray(expected));
    EXPECT_EQ(FailureOf([&] { names.At(0); }), "Subscript out of range");
    EXPECT_EQ(FailureOf([&] { names.At(GetParam() + 1); }), "Subscript out of range");
}

INSTANTIATE_TEST_SUITE_P(Growth, ListFilesByPatternCount, ::testing::Values(1, 100, 101, 151));

// Only real files, or links to them, are kept: the dangling link, the link to a folder, the folder
// named folder.csv and the FIFO all match the pattern by name but are dropped. b.CSV shows the
// extension matches regardless of case, and .hidden.csv shows dot names are not skipped.
TEST(ListFilesByPattern, shouldSkipWhatIsNoFileAndKeepTheListingOrder) {
    TemporaryFolder root;
    test::MakeTree(root.Path(), {"a.csv", "b.CSV", ".hidden.csv", "en\xe2\x80\x93-dash.csv",
                                 "folder.csv/", "z.txt"});
#ifndef _WIN32
    std::filesystem::create_symlink("absent", root / "dangling.csv");
    std::filesystem::create_directory_symlink("folder.csv", root / "link.csv");
    ASSERT_EQ(::mkfifo((root / "fifo.csv").c_str(), 0600), 0);
#endif

    // The expectation is the system's own listing order filtered down to the four kept names, so
    // the test checks that the order is kept without assuming any sorting.
    std::vector<std::string> expected = test::ListingOrder(root.Path());
    std::erase_if(expected, [](const std::string& name) {
        return name != "a.csv" && name != "b.CSV" && name != ".hidden.csv" &&
               name != "en\xe2\x80\x93-dash.csv";
    });
    EXPECT_THAT(NamesOf(ListFiles(root, "*.csv")), ElementsAreArray(expected));
    // With or without the trailing separator.
    EXPECT_THAT(NamesOf(ListFilesByPattern(PathText(root / ""), QStringLiteral("*.csv"))),
                ElementsAreArray(expected));
}

// One file is made per script sample; every one must come back byte for byte.
TEST(ListFilesByPattern, shouldListNamesInEveryScriptAndLeaveOutNamesThatDoNotDecode) {
    TemporaryFolder root;
    std::vector<std::string> decodable;
    for (const test::ScriptSample& sample : test::kScriptSamples) {
        decodable.push_back(std::string(sample.text) + ".csv");
        test::WriteBytes(root / decodable.back(), "");
    }
#ifndef _WIN32
    // This name does not decode and must be left out.
    test::WriteBytes(root / (test::kUndecodableName + ".csv"), "");
#endif
    // The text of the name above, "bad" U+FFFD ".csv", is this file's own name: only this one
    // is listed, so the one is never taken for the other.
    test::WriteBytes(root / "bad\xef\xbf\xbd.csv", "");
    decodable.push_back("bad\xef\xbf\xbd.csv");
    EXPECT_THAT(NamesOf(ListFiles(root, "*.csv")), UnorderedElementsAreArray(decodable));
    // Letters of any script match without regard to case.
    EXPECT_THAT(NamesOf(ListFiles(root, "ДАННЫЕ.*")), ElementsAreArray({"данные.csv"}));
}

// An absent folder does not give the empty one-element result; the listing's failure is raised to
// the caller as "Path not found".
TEST(ListFilesByPattern, shouldLetAFailingListingReachTheCaller) {
    TemporaryFolder root;
    EXPECT_EQ(
        FailureOf([&] { ListFilesByPattern(PathText(root / "absent"), QStringLiteral("*")); }),
        "Path not found");
}

}  // namespace
}  // namespace tabulon
