// "Start Converting" as the Input frame says to read the files, and the box after "Done." that
// names the files the standard CSV reading would take otherwise.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>

#include "form1_fixture.h"
#include "support/case_name.h"
#include "support/naive_transpose.h"

namespace tabulon::test {
namespace {

// Fields in quotes that hold the separator, a doubled quote and a line break.
constexpr std::string_view kQuotedCommas =
    "name,city\r\n\"Smith, J\",\"Oslo\"\r\n\"Doe, \"\"Jr\"\"\",\"Rome\nItaly\"\r\n";

// Starts the form and points its output at out_; in_ and out_ are member initializers, which run
// before this constructor body, so out_ already exists when it is set.
class ReadingChoiceRunTest : public Form1Test {
protected:
    ReadingChoiceRunTest() {
        Start();
        SetOutputFolder(test::Below(out_, ""));
    }

    // The combo index picks the separator and the check box picks the standard CSV reading, both
    // under the Input frame.
    void ChooseInput(int separatorIndex, bool standardCsv) {
        Get<QComboBox>("Combo1").setCurrentIndex(separatorIndex);
        Get<QCheckBox>("Check1").setChecked(standardCsv);
    }
    void Convert() { Click("PushButton2"); }
    // Messages name files with native separators, so expected texts convert the paths the same
    // way.
    static QString Native(const std::string& path) {
        return QDir::toNativeSeparators(QString::fromStdString(path));
    }

    const std::string in_ = MakeFolder(folder_ / "in");
    const std::string out_ = MakeFolder(folder_ / "out");
};

// One conversion case: the Input frame settings, the file's contents and the exact bytes expected
// in the result.
struct ReadingChoice {
    const char* what;
    int separatorIndex;  // in Combo1: comma, semicolon, tab, pipe
    bool standardCsv;
    std::string_view input;
    std::string result;
};

class ReadingChoiceCase : public ReadingChoiceRunTest,
                          public ::testing::WithParamInterface<ReadingChoice> {};

TEST_P(ReadingChoiceCase, shouldReadTheFilesAsTheInputFrameSays) {
    const ReadingChoice& param = GetParam();
    ChooseInput(param.separatorIndex, param.standardCsv);
    ListFiles({MakeFile(in_, "t.csv", param.input)});
    Convert();
    // The result keeps the input's name, t.csv, in the output folder, and the first box says Done.
    EXPECT_EQ(ReadBytes(test::Below(out_, "t.csv")), param.result);
    EXPECT_EQ(desktop_.Texts().first(), QStringLiteral("Done."));
}

// The quoted-commas case takes its expected bytes from NaiveTranspose instead of spelling them
// out; in the semicolon case the comma in "b,c" is data and comes out unquoted, giving "b,c,2";
// with standard CSV a short row is padded, so "1" gives "b," and "c,".
const ReadingChoice kReadingChoices[] = {
    {"plain commas cut inside quotes", 0, false, kQuotedCommas,
     NaiveTranspose(std::string(kQuotedCommas), ",")},
    {"semicolons", 1, false, "a;b,c\n1;2\n", "a,1\r\nb,c,2\r\n"},
    {"tabs", 2, false, "a\tb\n1\t2\n", "a,1\r\nb,2\r\n"},
    {"pipes", 3, false, "a|b\n1|2\n", "a,1\r\nb,2\r\n"},
    {"standard csv keeps quoted fields whole", 0, true, kQuotedCommas,
     "name,\"Smith, J\",\"Doe, \"\"Jr\"\"\"\r\ncity,Oslo,\"Rome\nItaly\"\r\n"},
    {"standard csv with semicolons", 1, true, "a;\"b;c\"\n1;2\n", "a,1\r\nb;c,2\r\n"},
    {"standard csv fills short rows", 0, true, "a,b,c\n1\n", "a,1\r\nb,\r\nc,\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Run, ReadingChoiceCase, ::testing::ValuesIn(kReadingChoices),
                         NameFromWhat());

// What the box says after the file names.
QString WhatStandardCsvDoes(const char* files, const char* need) {
    // Fills in the file wording and the verb: "these files"/"they need" for several files, "the
    // file"/"it needs" for one.
    return QStringLiteral(
               "With \"Standard CSV (quoted fields)\" checked under \"Input\", each quoted field "
               "is kept whole, separators and line breaks included, and every field of every "
               "row is kept, short rows filled with empty fields, so the results stay aligned. "
               "Check it and convert %1 again if that is what %2.")
        .arg(QLatin1String(files), QLatin1String(need));
}

TEST_F(ReadingChoiceRunTest, shouldNameTheFilesStandardCsvWouldReadOtherwiseAfterDone) {
    // quoted.csv has commas inside quotes, ragged.csv has a short row of 2 fields under 3, and
    // both.csv has both; plain.csv has neither and must not be named.
    const std::string quoted = MakeFile(in_, "quoted.csv", "\"a,b\",c\n\"1,2\",3\n");
    const std::string ragged = MakeFile(in_, "ragged.csv", "a,b,c\n1,2\n");
    const std::string both = MakeFile(in_, "both.csv", "a,b\n\"1,5\",2,3\n");
    ListFiles({MakeFile(in_, "plain.csv", "a,b\n1,2\n"), quoted, ragged, both});
    Convert();
    ASSERT_EQ(desktop_.Texts(),
              QStringList(
                  {QStringLiteral("Done."),
                   QStringLiteral("Read by the plain rules, these files may not have come out as "
                                  "meant:\n\n") +
                       Native(quoted) +
                       QStringLiteral(": quoted fields hold separators or line breaks\n") +
                       Native(ragged) +
                       QStringLiteral(": rows have different numbers of fields\n") + Native(both) +
                       QStringLiteral(": quoted fields hold separators or line breaks, and rows "
                                      "have different numbers of fields\n\n") +
                       WhatStandardCsvDoes("these files", "they need")}));
    // The second box, the hint after Done, has an empty title and no icon.
    EXPECT_TRUE(desktop_.boxes[1].title.isEmpty());  // the application title
    EXPECT_EQ(desktop_.boxes[1].icon, Desktop::Icon::None);
    // The results are the plain ones all the same.
    EXPECT_EQ(ReadBytes(test::Below(out_, "ragged.csv")), "a,1\r\nb,2\r\nc\r\n");
    EXPECT_EQ(ListNames(out_), "both.csv plain.csv quoted.csv ragged.csv");
}

TEST_F(ReadingChoiceRunTest, shouldNameTheFirstFiveFilesAndCountTheOthers) {
    QStringList named;
    // All seven files have a short row; ListFiles adds one file at a time, and only the first five
    // are kept for the expected text.
    for (const char* name : {"1.csv", "2.csv", "3.csv", "4.csv", "5.csv", "6.csv", "7.csv"}) {
        const std::string path = MakeFile(in_, name, "a,b\n1\n");
        ListFiles({path});
        if (named.size() < 5) {
            named.append(Native(path) + QStringLiteral(": rows have different numbers of fields"));
        }
    }
    Convert();
    // With seven flagged files the hint names five and ends "and 2 more".
    ASSERT_EQ(desktop_.Texts().size(), 2);
    EXPECT_EQ(
        desktop_.Texts()[1],
        QStringLiteral("Read by the plain rules, these files may not have come out as meant:\n\n") +
            named.join(QLatin1Char('\n')) + QStringLiteral("\nand 2 more\n\n") +
            WhatStandardCsvDoes("these files", "they need"));
}

TEST_F(ReadingChoiceRunTest, shouldSpeakOfOneFileAsOne) {
    // Index 3 picks the pipe separator, under which "1|2" in quotes holds one and the second row
    // has 3 fields against 2.
    ChooseInput(3, false);
    const std::string piped = MakeFile(in_, "piped.txt", "a|b\n\"1|2\"|3\n");
    ListFiles({piped});
    Convert();
    EXPECT_EQ(desktop_.Texts(),
              QStringList({QStringLiteral("Done."),
                           QStringLiteral("Read by the plain rules, this file may not have come "
                                          "out as meant:\n\n") +
                               Native(piped) +
                               QStringLiteral(": quoted fields hold separators or line breaks, "
                                              "and rows have different numbers of fields\n\n") +
                               WhatStandardCsvDoes("the file", "it needs")}));
}

// With standard CSV, a quote never closed is reported as an error box for its file and the run
// goes on to the others.
TEST_F(ReadingChoiceRunTest, shouldReportAQuoteLeftOpenAsStandardCsvAndGoOn) {
    ChooseInput(0, true);
    ListFiles({MakeFile(in_, "open.csv", "a,b\n\"1,2\n3,4\n"),
               MakeFile(in_, "open late.csv", "a,b\n1,2\n\"3,4\n"),
               MakeFile(in_, "one record.csv", "\"a\nb\",c\n"),
               MakeFile(in_, "fine.csv", "a,b\n1,2\n")});
    Convert();
    // Counting the first two records finds a quote open from the second one on.
    EXPECT_EQ(desktop_.Texts(),
              QStringList({Report("PushButton2_Click", 144, "Quoted field from line 2 not closed"),
                           Report("PushButton2_Click", 146, "Quoted field from line 3 not closed"),
                           QStringLiteral("Done.")}));
    // The first box is an error box, unlike the untitled hint.
    EXPECT_EQ(desktop_.boxes[0].title, QStringLiteral("Application Error"));
    // A record over two lines is one record: too few to transpose.
    EXPECT_EQ(ListNames(out_), "fine.csv");
}

// A conversion after which the last box must be Done alone, with no hint about the plain reading.
struct NothingToTell {
    const char* what;
    bool standardCsv;
    std::string_view input;
    bool unwritable;  // the result's place is taken by a folder
};

class NothingToTellCase : public ReadingChoiceRunTest,
                          public ::testing::WithParamInterface<NothingToTell> {};

TEST_P(NothingToTellCase, shouldSayOnlyDone) {
    const NothingToTell& param = GetParam();
    ChooseInput(0, param.standardCsv);
    // A folder where out/t.csv would go makes the result impossible to write.
    if (param.unwritable) {
        MakeFolder(test::Below(out_, "t.csv"));
    }
    ListFiles({MakeFile(in_, "t.csv", param.input)});
    Convert();
    // Only the last text is checked, so a box before Done, as the unwritable case may show, does
    // not fail the test, while any hint after Done would.
    EXPECT_EQ(desktop_.Texts().last(), QStringLiteral("Done."));
}

// A file of one line is not converted, so its quoted comma is not named either.
const NothingToTell kNothingToTell[] = {
    {"equal rows without quotes", false, "a,b\n1,2\n", false},
    {"quotes that hold no separator", false, "\"a\",\"b\"\n\"1\",\"\"\"2\"\"\"\n", false},
    {"standard csv read the quotes", true, kQuotedCommas, false},
    {"standard csv read the short rows", true, "a,b,c\n1,2\n", false},
    {"one line is passed over", false, "\"a,b\",c\n", false},
    {"a result that could not be written", false, "a,b,c\n1,2\n", true},
};

INSTANTIATE_TEST_SUITE_P(Run, NothingToTellCase, ::testing::ValuesIn(kNothingToTell),
                         NameFromWhat());

}  // namespace
}  // namespace tabulon::test
