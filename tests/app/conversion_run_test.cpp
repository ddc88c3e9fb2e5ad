// "Start Converting" on the real window, with real files and the scripted Desktop.
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QMetaObject>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>

#include "form1_fixture.h"
#include "platform/narrow_encoding.h"
#include "support/case_name.h"
#include "support/naive_transpose.h"

namespace tabulon::test {
namespace {

// Turns a plain C-string parameter into a test name through CaseName, for suites parameterised by
// strings.
struct NameFromText {
    std::string operator()(const ::testing::TestParamInfo<const char*>& param) const {
        return CaseName(param.param);
    }
};

// What the window showed at one yield of a run.
struct Moment {
    // The bar's percent, which is kept to hundredths.
    double percent;
    QString text;
    // The form's mouse pointer value, compared with Form1::kHourglass during a run and
    // kDefaultPointer when idle.
    int pointer;
    // The defaulted equality lets whole vectors of moments be compared, and lets Watch skip
    // repeats.
    friend bool operator==(const Moment&, const Moment&) = default;
    friend void PrintTo(const Moment& moment, std::ostream* out) {
        *out << moment.percent << " \"" << moment.text.toStdString() << "\" " << moment.pointer;
    }
};

// Each test starts with the window shown and its output folder set to the fixture's out folder.
class ConversionRunTest : public Form1Test {
protected:
    ConversionRunTest() {
        Start();
        SetOutputFolder(test::Below(out_, ""));
    }

    PercentProgressBar& Bar() const { return Get<PercentProgressBar>("ProgressBar1"); }
    void Convert() { Click("PushButton2"); }

    // Records the window at every yield; `during` then acts as the user would meanwhile.
    void Watch(std::function<void()> during = {}) {
        // Every yield records the bar's percent and text and the pointer. A moment equal to the
        // last one is not added again, so several yields during one file count once. `during` then
        // runs inside the yield, which lets a test act in the middle of a run.
        desktop_.onYield = [this, during = std::move(during)] {
            const Moment now{Bar().Percent(), Bar().text(), form_->MousePointer()};
            if (moments_.empty() || !(moments_.back() == now)) {
                moments_.push_back(now);
            }
            if (during) {
                during();
            }
        };
    }

    // What a yield should show while file `name` is under way: the bar at `percent`, the text
    // "Processing: name", and the hourglass pointer.
    static Moment Processing(double percent, const char* name) {
        return {percent, QStringLiteral("Processing: ") + QLatin1String(name), Form1::kHourglass};
    }

    // The idle state every finished or refused run must return to.
    void ExpectIdleAfterwards() const {
        EXPECT_EQ(Bar().Percent(), 0.0);
        EXPECT_EQ(Bar().text(), QStringLiteral("Progress Bar"));
        EXPECT_EQ(form_->MousePointer(), Form1::kDefaultPointer);
    }

    const std::string in_ = MakeFolder(folder_ / "in");
    const std::string out_ = MakeFolder(folder_ / "out");
    std::vector<Moment> moments_;
};

// Four files step the bar by 25%. d still shows 100% although, having one line, it writes nothing.
// Each result is the transpose with CRLF endings, for example "a,b\n1,2\n" becomes
// "a,1\r\nb,2\r\n". b.txt's CRLF input converts the same way and replaces the older b.txt in out.
TEST_F(ConversionRunTest, shouldConvertEveryFileShowingItsProgressThenSayDone) {
    ListFiles({MakeFile(in_, "a.csv", "a,b\n1,2\n"), MakeFile(in_, "b.txt", "x,y,z\r\n1,2,3\r\n"),
               MakeFile(in_, "c.csv", "p\nq\nr\n"), MakeFile(in_, "d", "k,l\n")});
    MakeFile(out_, "b.txt", "an older result");
    Watch();
    Convert();
    EXPECT_EQ(moments_, std::vector<Moment>({Processing(25, "a.csv"), Processing(50, "b.txt"),
                                             Processing(75, "c.csv"), Processing(100, "d")}));
    ExpectIdleAfterwards();
    ASSERT_EQ(desktop_.Texts(), QStringList({QStringLiteral("Done.")}));
    EXPECT_TRUE(desktop_.boxes[0].title.isEmpty());  // the application title
    EXPECT_EQ(desktop_.boxes[0].icon, Desktop::Icon::None);
    EXPECT_EQ(ReadBytes(test::Below(out_, "a.csv")), "a,1\r\nb,2\r\n");
    EXPECT_EQ(ReadBytes(test::Below(out_, "b.txt")), "x,1\r\ny,2\r\nz,3\r\n");
    EXPECT_EQ(ReadBytes(test::Below(out_, "c.csv")), "p,q,r\r\n");
    EXPECT_EQ(ListNames(out_), "a.csv b.txt c.csv");  // d has one line
}

// option is the radio button to click; text2 is typed into the Other box; result is the expected
// output bytes; text2Afterwards is what the box and the stored setting hold after the run.
struct DelimiterChoice {
    const char* what;
    const char* option;
    const char* text2;
    const char* result;
    const char* text2Afterwards;
};

class DelimiterChoiceCase : public ConversionRunTest,
                            public ::testing::WithParamInterface<DelimiterChoice> {};

// The Other text is typed before its radio button is clicked. The check reads back both the box
// and the stored value, so a blank Other box is shown to be replaced by a comma in both places.
TEST_P(DelimiterChoiceCase, shouldJoinTheOutputFieldsWithTheChosenDelimiter) {
    const DelimiterChoice& param = GetParam();
    Get<QLineEdit>("Text2").setText(QString::fromUtf8(param.text2));
    Get<QRadioButton>(param.option).click();
    ListFiles({MakeFile(in_, "a.csv", "a,b\n1,2\n")});
    Convert();
    EXPECT_EQ(ReadBytes(test::Below(out_, "a.csv")), param.result);
    EXPECT_EQ(Get<QLineEdit>("Text2").text(), QString::fromUtf8(param.text2Afterwards));
    EXPECT_EQ(Stored("Text2"), QString::fromUtf8(param.text2Afterwards));
}

const DelimiterChoice kDelimiterChoices[] = {
    {"comma", "Option1", ";", "a,1\r\nb,2\r\n", ";"},
    {"comma space", "Option2", ";", "a, 1\r\nb, 2\r\n", ";"},
    {"other with several characters and blanks", "Option5", " ; ", "a ; 1\r\nb ; 2\r\n", " ; "},
    {"other with an empty box takes a comma", "Option5", "", "a,1\r\nb,2\r\n", ","},
#ifndef _WIN32
    // Typed characters are written in the narrow code page, UTF-8 here; on Windows it is the
    // ANSI code page.
    {"other with a latin 1 sign", "Option5", "§", "a§1\r\nb§2\r\n", "§"},
    {"other with an arrow", "Option5", "→", "a→1\r\nb→2\r\n", "→"},
    {"other in cyrillic and greek", "Option5", " ж λ ", "a ж λ 1\r\nb ж λ 2\r\n", " ж λ "},
    {"other in chinese", "Option5", "、", "a、1\r\nb、2\r\n", "、"},
    {"other with an emoji", "Option5", "👉", "a👉1\r\nb👉2\r\n", "👉"},
#endif
};

INSTANTIATE_TEST_SUITE_P(Run, DelimiterChoiceCase, ::testing::ValuesIn(kDelimiterChoices),
                         NameFromWhat());

// The refusal comes before any file is touched: each click shows the message naming the code point
// and the code page, nothing is written, no yield happens, and the bar and pointer stay idle.
TEST_F(ConversionRunTest, shouldNotStartWhenTheCodePageLacksATypedDelimiterCharacter) {
    // Half a surrogate pair: no code page writes it, so every system refuses it.
    Get<QLineEdit>("Text2").setText(QStringLiteral(";") + QChar(0xDC00) + QStringLiteral(";"));
    Get<QRadioButton>("Option5").click();
    ListFiles({MakeFile(in_, "a.csv", "a,b\n1,2\n")});
    Convert();
    Convert();
    const QString message = QStringLiteral(
                                "The delimiter character U+DC00 cannot be written in this "
                                "system's code page (%1). Please type another delimiter.")
                                .arg(NarrowCodePageName());
    EXPECT_EQ(desktop_.Texts(), QStringList({message, message}));
    EXPECT_EQ(desktop_.boxes[0].title, QString());  // the application title
    EXPECT_EQ(ListNames(out_), "");
    EXPECT_EQ(desktop_.yields, 0);
    ExpectIdleAfterwards();
}

// An empty list says so at each click and leaves the default pointer, so the button stays usable
// for the next click.
TEST_F(ConversionRunTest, shouldSayWhenTheListIsEmptyAndStayUsable) {
    Convert();
    Convert();
    EXPECT_EQ(desktop_.Texts(),
              QStringList({QStringLiteral("No files added."), QStringLiteral("No files added.")}));
    EXPECT_EQ(form_->MousePointer(), Form1::kDefaultPointer);
}

class MissingOutputFolderCase : public ConversionRunTest,
                                public ::testing::WithParamInterface<const char*> {};

// Each of the three folder texts names no usable folder: an empty text, a path that does not
// exist, and the listed input file itself. Every click refuses before any yield, and the input
// stays byte for byte as it was.
TEST_P(MissingOutputFolderCase, shouldAskForAnotherFolderAndTouchNothing) {
    const std::string listed = MakeFile(in_, "a.csv", "a,b\n1,2\n");
    ListFiles({listed});
    const std::string folderText = GetParam() == std::string("empty")    ? std::string()
                                   : GetParam() == std::string("a file") ? listed
                                                                         : folder_ / "nowhere/";
    SetOutputFolder(folderText);
    Convert();
    Convert();
    const QString message = QStringLiteral("Folder does not exist. Please select another folder.");
    EXPECT_EQ(desktop_.Texts(), QStringList({message, message}));
    EXPECT_EQ(ReadBytes(listed), "a,b\n1,2\n");
    EXPECT_EQ(ListNames(out_), "");
    EXPECT_EQ(desktop_.yields, 0);
}

INSTANTIATE_TEST_SUITE_P(Run, MissingOutputFolderCase,
                         ::testing::Values("empty", "a missing folder", "a file"), NameFromText());

// Three files step the bar in thirds, kept to hundredths: 33.33, 66.67, then 100. The empty file
// and the one-line file leave no result and no message. two.csv, whose last line has no newline,
// still converts.
TEST_F(ConversionRunTest, shouldSkipFilesOfFewerThanTwoLinesQuietly) {
    ListFiles({MakeFile(in_, "empty.csv", ""), MakeFile(in_, "one.csv", "a,b,c\n"),
               MakeFile(in_, "two.csv", "a,b\n1,2")});
    Watch();
    Convert();
    ASSERT_EQ(moments_.size(), 3u);
    EXPECT_NEAR(moments_[0].percent, 33.33, 0.005);
    EXPECT_NEAR(moments_[1].percent, 66.67, 0.005);
    EXPECT_EQ(moments_[2].percent, 100.0);
    EXPECT_EQ(ListNames(out_), "two.csv");
    EXPECT_EQ(desktop_.Texts(), QStringList({QStringLiteral("Done.")}));
}

// A path that opens but names no file to read whole: a FIFO, or on Windows a device.
std::string MakeNonFile(const std::string& folder) {
#ifdef _WIN32
    // The folder is not needed on Windows, where the device name is used directly.
    static_cast<void>(folder);
    return "NUL";
#else
    std::string fifo = test::Below(folder, "pipe.csv");
    // A FIFO opens but cannot be read whole; mkfifo returns 0 on success.
    EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    return fifo;
#endif
}

// A missing path, a FIFO or device, and a folder each raise a report carrying 142, titled
// Application Error with an exclamation icon. The reports come in list order, and the run goes on
// to fine.csv before Done.
TEST_F(ConversionRunTest, shouldReportUnreadableInputsAt142AndGoOn) {
    ListFiles({test::Below(in_, "missing.csv"), MakeNonFile(in_),
               MakeFolder(test::Below(in_, "folder.csv")),
               MakeFile(in_, "fine.csv", "a,b\n1,2\n")});
    Convert();
    EXPECT_EQ(desktop_.Texts(),
              QStringList({Report("PushButton2_Click", 142, "File not found"),
                           Report("PushButton2_Click", 142, "Path/File access error"),
                           Report("PushButton2_Click", 142, "Path/File access error"),
                           QStringLiteral("Done.")}));
    EXPECT_EQ(desktop_.boxes[0].title, QStringLiteral("Application Error"));
    EXPECT_EQ(desktop_.boxes[0].icon, Desktop::Icon::Exclamation);
    EXPECT_EQ(ListNames(out_), "fine.csv");
    ExpectIdleAfterwards();
}

// A folder named a.csv in out makes that result's write fail with a report carrying 172. The
// folder stays, so out still lists a.csv, and b.csv converts afterwards.
TEST_F(ConversionRunTest, shouldReportAnUnwritableOutputAt172AndGoOn) {
    MakeFolder(test::Below(out_, "a.csv"));
    ListFiles({MakeFile(in_, "a.csv", "a,b\n1,2\n"), MakeFile(in_, "b.csv", "c,d\n3,4\n")});
    Convert();
    EXPECT_EQ(desktop_.Texts(),
              QStringList({Report("PushButton2_Click", 172, "Path/File access error"),
                           QStringLiteral("Done.")}));
    EXPECT_EQ(ListNames(out_), "a.csv b.csv");
    EXPECT_EQ(ReadBytes(test::Below(out_, "b.csv")), "c,3\r\nd,4\r\n");
}

// The second click comes from inside the first run's first yield. The moments show the run kept to
// its own two files and said Done once; a click after the run starts a new run and a second Done.
TEST_F(ConversionRunTest, shouldIgnoreASecondClickDuringARun) {
    ListFiles({MakeFile(in_, "a.csv", "a,b\n1,2\n"), MakeFile(in_, "b.csv", "c,d\n3,4\n")});
    int clicks = 0;
    Watch([&] {
        if (clicks++ == 0) {
            Convert();
        }
    });
    Convert();
    EXPECT_EQ(moments_, std::vector<Moment>({Processing(50, "a.csv"), Processing(100, "b.csv")}));
    EXPECT_EQ(desktop_.Texts(), QStringList({QStringLiteral("Done.")}));
    // After the run a click starts a new one.
    Convert();
    EXPECT_EQ(desktop_.Texts().count(QStringLiteral("Done.")), 2);
}

// At every yield the test tries each way to change the list: select and Delete, double-click an
// item, and PushButton5. The list must be unchanged inside each yield and after the run, and both
// files must still convert.
TEST_F(ConversionRunTest, shouldKeepTheListWhileBusyWhateverRemovesItems) {
    ListFiles({MakeFile(in_, "a.csv", "a,b\n1,2\n"), MakeFile(in_, "b.csv", "c,d\n3,4\n")});
    const QStringList before = Listed();
    Watch([&] {
        List().SelectItem(1);
        QTest::keyClick(&List(), Qt::Key_Delete);
        QTest::mouseDClick(List().viewport(), Qt::LeftButton, {},
                           List().visualRect(List().model()->index(0, 0)).center());
        Click("PushButton5");
        EXPECT_EQ(Listed(), before);
    });
    Convert();
    EXPECT_EQ(Listed(), before);
    EXPECT_EQ(ListNames(out_), "a.csv b.csv");
    EXPECT_EQ(desktop_.Texts(), QStringList({QStringLiteral("Done.")}));
}

TEST_F(ConversionRunTest, shouldLeaveFilesAddedDuringARunForTheNextRun) {
    ListFiles({MakeFile(in_, "a.csv", "a,b\n1,2\n"), MakeFile(in_, "b.csv", "c,d\n3,4\n"),
               MakeFile(in_, "c.csv", "e,f\n5,6\n"), MakeFile(in_, "d.csv", "g,h\n7,8\n")});
    const std::string late = MakeFile(in_, "late.csv", "i,j\n9,0\n");
    // late.csv is added at the first yield, while the count is still 4. From then on the bar
    // divides by 5: b.csv shows 2 of 5, which is 40%, where a.csv showed 1 of 4, which is 25%.
    Watch([&] {
        if (List().Count() == 4) {
            ListFiles({late});
        }
    });
    Convert();
    // The bar divides by the count of the moment; the loop keeps its first bound.
    EXPECT_EQ(moments_, std::vector<Moment>({Processing(25, "a.csv"), Processing(40, "b.csv"),
                                             Processing(60, "c.csv"), Processing(80, "d.csv")}));
    EXPECT_EQ(ListNames(out_), "a.csv b.csv c.csv d.csv");
}

// The folder changes at the yield showing 100%, that is, for b.csv. b.csv is written to the new
// folder, so the folder text is read again for each file rather than once per run.
TEST_F(ConversionRunTest, shouldWriteTheRemainingFilesToAFolderChangedDuringTheRun) {
    const std::string elsewhere = MakeFolder(folder_ / "elsewhere");
    ListFiles({MakeFile(in_, "a.csv", "a,b\n1,2\n"), MakeFile(in_, "b.csv", "c,d\n3,4\n")});
    Watch([&] {
        if (Bar().Percent() == 100.0) {
            SetOutputFolder(test::Below(elsewhere, ""));
        }
    });
    Convert();
    EXPECT_EQ(ListNames(out_), "a.csv");
    EXPECT_EQ(ListNames(elsewhere), "b.csv");
}

// A folder text without a trailing separator is not glued to the file name.
TEST_F(ConversionRunTest, shouldPutASeparatorAfterAFolderTypedWithoutOne) {
    // out_ is given with no trailing separator; the check at the end proves that no "outsales.csv"
    // appears beside it.
    SetOutputFolder(out_);
    ListFiles({MakeFile(in_, "sales.csv", "a,b\n1,2\n")});
    Convert();
    EXPECT_EQ(ReadBytes(test::Below(out_, "sales.csv")), "a,1\r\nb,2\r\n");
    EXPECT_FALSE(std::filesystem::exists(folder_ / "outsales.csv"));
}

#ifndef _WIN32
// A link that someone else planted in a folder open to all sends no result elsewhere: the run
// reports it, naming the link, and goes on with the next file.
TEST_F(ConversionRunTest, shouldReportALinkPlantedInASharedOutputFolderAt172AndGoOn) {
    // Giving a link to another user needs root, so the test is skipped otherwise.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a link to another user";
    }
    // Makes out writable by everyone, with the sticky bit set.
    ASSERT_EQ(::chmod(out_.c_str(), S_ISVTX | 0777), 0);
    const std::string victim = MakeFile(folder_ / "elsewhere", "victim.txt", "keep me");
    const std::string link = test::Below(out_, "a.csv");
    ASSERT_EQ(::symlink(victim.c_str(), link.c_str()), 0);
    // A uid that is neither the test's, which is root here, nor that of out's owner, which the
    // test created as root.
    constexpr uid_t kNobody = 65534;
    ASSERT_EQ(::lchown(link.c_str(), kNobody, kNobody), 0);
    ListFiles({MakeFile(in_, "a.csv", "a,b\n1,2\n"), MakeFile(in_, "b.csv", "c,d\n3,4\n")});
    Convert();
    const std::string refusal = link +
                                " is a symbolic link in a folder others can write to, and neither "
                                "you nor the folder's owner owns it.";
    EXPECT_EQ(desktop_.Texts(), QStringList({Report("PushButton2_Click", 172, refusal.c_str()),
                                             QStringLiteral("Done.")}));
    // The file the link points to keeps its bytes; the run did not write through the link.
    EXPECT_EQ(ReadBytes(victim), "keep me");
    EXPECT_EQ(ReadBytes(test::Below(out_, "b.csv")), "c,3\r\nd,4\r\n");
    EXPECT_EQ(ListNames(out_), "a.csv b.csv");
}
#endif

// A result never replaces its own input, however the folder is spelled.
class OwnFolderCase : public ConversionRunTest,
                      public ::testing::WithParamInterface<const char*> {};

// Whether the folder is spelled in/, through a link to in, or as in//., it resolves to a.csv's own
// folder. a.csv is refused in a box without an icon and keeps its bytes. other/b.csv has no
// namesake there, so its result is written into in.
TEST_P(OwnFolderCase, shouldNotWriteAResultOverItsInput) {
    const std::string input = MakeFile(in_, "a.csv", "a,b\n1,2\n");
    const std::string other = MakeFile(folder_ / "other", "b.csv", "c,d\n3,4\n");
#ifndef _WIN32
    ASSERT_EQ(::symlink(in_.c_str(), (folder_ / "linked").c_str()), 0);
#endif
    SetOutputFolder(folder_ / GetParam());
    ListFiles({input, other});
    Convert();
    EXPECT_EQ(desktop_.Texts(),
              QStringList({QString::fromStdString(input) +
                               QStringLiteral(" was not converted, because its result would "
                                              "replace it."),
                           QStringLiteral("Done.")}));
    EXPECT_EQ(desktop_.boxes[0].icon, Desktop::Icon::None);
    EXPECT_EQ(ReadBytes(input), "a,b\n1,2\n");
    EXPECT_EQ(ReadBytes(test::Below(in_, "b.csv")), "c,3\r\nd,4\r\n");
}

#ifdef _WIN32
// Names differ in case only on POSIX.
INSTANTIATE_TEST_SUITE_P(Run, OwnFolderCase, ::testing::Values("in/", "IN/", "in//."),
                         NameFromText());
#else
INSTANTIATE_TEST_SUITE_P(Run, OwnFolderCase, ::testing::Values("in/", "linked/", "in//."),
                         NameFromText());
#endif

// A second input of the same name does not replace the first one's result.
TEST_F(ConversionRunTest, shouldNotLetASecondFileOfTheSameNameReplaceTheFirstResult) {
    // The list holds first, second and first again, yet only second's refusal appears, and x.csv
    // holds first's result.
    const std::string first = MakeFile(in_, "x.csv", "a,b\n1,2\n");
    const std::string second = MakeFile(folder_ / "other", "x.csv", "c,d\n3,4\n");
    ListFiles({first, second, first});
    Convert();
    EXPECT_EQ(desktop_.Texts(),
              QStringList({QString::fromStdString(second) +
                               QStringLiteral(" was not converted, because its result would "
                                              "replace the result of another file of the same "
                                              "name."),
                           QStringLiteral("Done.")}));
    EXPECT_EQ(ReadBytes(test::Below(out_, "x.csv")), "a,1\r\nb,2\r\n");
}

// A result never replaces a file that is still to be converted, or one converted already.
QString ReplacesListed(const std::string& input, const std::string& listed) {
    return QString::fromStdString(input) +
           QStringLiteral(" was not converted, because its result would replace ") +
           QString::fromStdString(listed) + QStringLiteral(", which is in the list.");
}

QString ReplacesItself(const std::string& input) {
    return QString::fromStdString(input) +
           QStringLiteral(" was not converted, because its result would replace it.");
}

class ListedOutputCase : public ConversionRunTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ListedOutputCase, shouldPassOverAFileWhoseResultWouldReplaceAListedFile) {
    const bool listedFirst = GetParam();
    const std::string input = MakeFile(in_, "x.csv", "a,b\n1,2\n");
    const std::string listed = MakeFile(out_, "x.csv", "p,q\n3,4\n");
    if (listedFirst) {
        ListFiles({listed, input});
    } else {
        ListFiles({input, listed});
    }
    Convert();
    const QStringList refusals =
        listedFirst ? QStringList({ReplacesItself(listed), ReplacesListed(input, listed)})
                    : QStringList({ReplacesListed(input, listed), ReplacesItself(listed)});
    EXPECT_EQ(desktop_.Texts(), refusals + QStringList({QStringLiteral("Done.")}));
    EXPECT_EQ(ReadBytes(listed), "p,q\n3,4\n");
    EXPECT_EQ(ReadBytes(input), "a,b\n1,2\n");
}

INSTANTIATE_TEST_SUITE_P(Run, ListedOutputCase, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return std::string(param.param ? "listedBefore" : "listedAfter");
                         });

// listed is appended at the first yield, after a.csv and before x.csv, and it still protects
// out/x.csv. The run keeps its first bound, so the late entry is not itself processed and gives no
// refusal of its own.
TEST_F(ConversionRunTest, shouldKeepAFileListedDuringTheRunFromBeingReplaced) {
    const std::string listed = MakeFile(out_, "x.csv", "p,q\n3,4\n");
    const std::string input = MakeFile(in_, "x.csv", "a,b\n1,2\n");
    ListFiles({MakeFile(in_, "a.csv", "a,b\n1,2\n"), input});
    Watch([&] {
        if (List().Count() == 2) {
            List().Append(QString::fromStdString(listed));
        }
    });
    Convert();
    EXPECT_EQ(desktop_.Texts(),
              QStringList({ReplacesListed(input, listed), QStringLiteral("Done.")}));
    EXPECT_EQ(ReadBytes(listed), "p,q\n3,4\n");
    EXPECT_EQ(ListNames(out_), "a.csv x.csv");
}

// A run over hundreds of small files, yielding between files for every one, some or none of
// them: each file's result and message is the same whatever the pacing, and whenever the
// window can be seen (a turn of the event loop, a box) its bar shows the file under way.
struct Pacing {
    const char* what;
    // For example, 7 makes a yield due at files 7, 14, 21 and so on.
    int dueEvery;  // a yield between files is due at every dueEvery-th file; 0: never
};

class ManySmallFilesCase : public ConversionRunTest, public ::testing::WithParamInterface<Pacing> {
protected:
    struct Listed {
        std::string path;
        std::string name;
        QString message;     // the box it brings up; empty if none
        std::string result;  // its expected result in the output folder; empty if none
    };

    // File `k`: one line every 17th, else up to 5 lines of up to 4 fields.
    static std::string SmallTable(int k) {
        const int lines = k % 17 == 5 ? 1 : 2 + k % 4;
        std::string text;
        for (int line = 0; line < lines; ++line) {
            for (int field = 0; field <= k % 4; ++field) {
                text += (field == 0 ? "" : ",") + std::to_string(k) + "." + std::to_string(line) +
                        "." + std::to_string(field);
            }
            text += k % 3 == 0 ? "\r\n" : "\n";
        }
        return text;
    }

    // Records a listed file with the box it should raise and the result it should leave; empty
    // means none.
    void Add(const std::string& path, QString message = {}, std::string result = {}) {
        listed_.push_back({path, std::filesystem::path(path).filename().string(),
                           std::move(message), std::move(result)});
    }

    std::vector<Listed> listed_;
};

TEST_P(ManySmallFilesCase, shouldConvertEachFileAsAloneAndShowTheFileUnderWayWhenSeen) {
    constexpr int kFiles = 300;
    const std::string other = MakeFolder(folder_ / "other");
    // The result f040 would write already sits in out, and it is listed right after f041, so f040
    // is refused as replacing a listed file.
    const std::string kept = MakeFile(out_, "f040.csv", "kept,as\nit,is\n");
    for (int k = 0; k < kFiles; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "f%03d.csv", k);
        const std::string table = SmallTable(k);
        const std::string path = MakeFile(in_, name, table);
        if (k == 40) {
            Add(path, ReplacesListed(path, kept));
        } else if (table.find('\n') + 1 == table.size()) {
            Add(path);  // one line: passed over without a word
        } else {
            Add(path, {}, NaiveTranspose(table, ","));
        }
        if (k == 41) {
            Add(kept, ReplacesItself(kept));
        }
        // k = 7, 57, 107, 157, 207 and 257 add six twins. For example, 107 % 17 == 5 makes f107 a
        // one-line file, so its twin converts, while f007 leaves a result, so its twin is refused.
        if (k % 50 == 7) {
            // After a file of one line, which leaves no result, its namesake is converted.
            const std::string twin = MakeFile(other, name, "a,b\n1,2\n");
            if (listed_.back().result.empty()) {
                Add(twin, {}, "a,1\r\nb,2\r\n");
            } else {
                Add(twin, QString::fromStdString(twin) +
                              QStringLiteral(" was not converted, because its result would "
                                             "replace the result of another file of the same "
                                             "name."));
            }
        }
    }
    for (const Listed& file : listed_) {
        List().Append(QString::fromStdString(file.path));
    }
    // 300 files, plus kept, plus six twins: 307 entries.
    const int count = static_cast<int>(listed_.size());

    // For 1, the desktop's own yieldDue stays in place. For 0, no yield is ever due between files.
    int asked = 0;
    if (GetParam().dueEvery != 1) {
        desktop_.yieldDue = [&] {
            return GetParam().dueEvery != 0 && ++asked % GetParam().dueEvery == 0;
        };
    }
    Watch();
    std::vector<Moment> atBoxes;
    // Records the window as each box opens: the bar must show the file that raised it.
    desktop_.onMessage = [&](const ScriptedDesktop::Box&) {
        atBoxes.push_back({Bar().Percent(), Bar().text(), form_->MousePointer()});
    };
    Convert();

    QStringList messages;
    std::vector<Moment> boxMoments;
    std::vector<Moment> everyFile;
    for (int i = 1; i <= count; ++i) {
        const Listed& file = listed_[static_cast<std::size_t>(i - 1)];
        // The bar keeps hundredths of a percent.
        const Moment moment = Processing(std::round(10000.0 * i / count) / 100, file.name.c_str());
        everyFile.push_back(moment);
        if (!file.message.isEmpty()) {
            messages.push_back(file.message);
            boxMoments.push_back(moment);
        }
    }
    EXPECT_EQ(desktop_.Texts(), messages + QStringList({QStringLiteral("Done.")}));
    // The closing Done box comes when the window is already idle.
    boxMoments.push_back({0, QStringLiteral("Progress Bar"), Form1::kDefaultPointer});
    EXPECT_EQ(atBoxes, boxMoments);
    // kept is never replaced, so its name stays among the results.
    std::set<std::string> results{"f040.csv"};
    for (const Listed& file : listed_) {
        if (!file.result.empty()) {
            EXPECT_EQ(ReadBytes(out_ + "/" + file.name), file.result) << file.path;
            results.insert(file.name);
        }
    }
    std::string names;
    for (const std::string& name : results) {
        names += (names.empty() ? "" : " ") + name;
    }
    EXPECT_EQ(ListNames(out_), names);
    EXPECT_EQ(ReadBytes(kept), "kept,as\nit,is\n");
    ExpectIdleAfterwards();

    // What was seen at the turns, in order: each a file of the run, the last one the last file.
    if (GetParam().dueEvery == 1) {
        EXPECT_EQ(moments_, everyFile);
    } else {
        ASSERT_FALSE(moments_.empty());
        EXPECT_EQ(moments_.back(), everyFile.back());
        auto next = everyFile.begin();
        for (const Moment& seen : moments_) {
            next = std::find(next, everyFile.end(), seen);
            ASSERT_NE(next, everyFile.end())
                << "out of order or no file's: " << ::testing::PrintToString(seen);
        }
        EXPECT_LT(moments_.size(), everyFile.size());
    }
}

const Pacing kPacings[] = {
    {"a yield at every file", 1},
    {"a yield at every seventh file", 7},
    {"no yield between files", 0},
};

INSTANTIATE_TEST_SUITE_P(Run, ManySmallFilesCase, ::testing::ValuesIn(kPacings), NameFromWhat());

// Closing the window ends a run at once and leaves nothing half-written.
class ClosingDuringARunTest : public ConversionRunTest {
protected:
    // Large enough that writing its result takes several of the engine's looks at the clock.
    static std::string LargeTable() {
        std::string table;
        for (int line = 0; line < 10000; ++line) {
            table += "field" + std::to_string(line) + ",2,3,4,5,6,7,8,9,10\n";
        }
        return table;
    }

    // Reports whether out holds any name beginning with a dot, which this fixture takes to mean a
    // result is being written.
    bool TemporaryFileInOutput() const {
        for (const auto& entry : std::filesystem::directory_iterator(out_)) {
            if (entry.path().filename().string().starts_with(".")) {
                return true;
            }
        }
        return false;
    }

    // Closes the window at the first yield where `now` holds; counts yields after that.
    void CloseWhen(std::function<bool()> now) {
        // Closes the window at the first yield where it is visible and `now` holds. Any yield
        // after that is counted, and the tests expect none.
        desktop_.onYield = [this, now = std::move(now)] {
            if (form_->isVisible() && now()) {
                form_->close();
            } else if (!form_->isVisible()) {
                ++yieldsAfterClose_;
            }
        };
    }

    int yieldsAfterClose_ = 0;
};

// Closing at the very first yield leaves no result, no box and no further yields.
TEST_F(ClosingDuringARunTest, shouldStopBeforeTheFirstFileWhenClosedAtItsStart) {
    ListFiles({MakeFile(in_, "a.csv", "a,b\n1,2\n"), MakeFile(in_, "b.csv", "c,d\n3,4\n")});
    CloseWhen([] { return true; });
    Convert();
    EXPECT_FALSE(form_->isVisible());
    EXPECT_EQ(yieldsAfterClose_, 0);
    EXPECT_TRUE(desktop_.boxes.empty());
    EXPECT_EQ(ListNames(out_), "");
}

TEST_F(ClosingDuringARunTest, shouldEndWithoutDoneWhenTheCloseArrivesDuringTheLastFile) {
    ListFiles({MakeFile(in_, "a.csv", "a,b\n1,2\n"), MakeFile(in_, "b.csv", "c,d\n3,4\n")});
    // The close is queued while the last file is converted, as the window system would deliver
    // it, and only reaches the window at the next turn of the event loop.
    desktop_.onYield = [this] {
        // Delivers a close queued at the previous yield before anything else is checked.
        QCoreApplication::processEvents();
        if (Bar().Percent() == 100.0 && form_->isVisible()) {
            QMetaObject::invokeMethod(form_.get(), &QWidget::close, Qt::QueuedConnection);
        }
    };
    Convert();
    EXPECT_FALSE(form_->isVisible());
    EXPECT_TRUE(desktop_.boxes.empty());
    EXPECT_EQ(ListNames(out_), "a.csv b.csv");
}

TEST_F(ClosingDuringARunTest, shouldStopAtTheNextTurnWhenClosedAmidManySmallFiles) {
    std::vector<std::string> inputs;
    for (int k = 0; k < 200; ++k) {
        inputs.push_back(MakeFile(in_, "f" + std::to_string(1000 + k) + ".csv", "a,b\n1,2\n"));
        List().Append(QString::fromStdString(inputs.back()));
    }
    int asked = 0;
    // A turn is due at files 9, 18 and so on. File 99 shows 49.5%, so the first turn at 50% or
    // more is at file 108, which shows 54%.
    desktop_.yieldDue = [&] { return ++asked % 9 == 0; };
    QString shownAtClose;
    // Records the bar text at each check, so after the close it holds the file shown when the
    // window closed.
    CloseWhen([&] {
        shownAtClose = Bar().text();
        return Bar().Percent() >= 50;
    });
    Convert();
    EXPECT_EQ(yieldsAfterClose_, 0);
    EXPECT_TRUE(desktop_.boxes.empty());
    // The file shown when the window closed, and every one after it, stay unconverted.
    std::string converted;
    // Collects names in list order up to, but not including, the file shown at the close.
    for (const std::string& input : inputs) {
        const std::string name = std::filesystem::path(input).filename().string();
        if (shownAtClose == QStringLiteral("Processing: ") + QString::fromStdString(name)) {
            break;
        }
        converted += (converted.empty() ? "" : " ") + name;
    }
    EXPECT_EQ(ListNames(out_), converted);
    // Turns come at every ninth file: the first at half way or past it is before file 108.
    EXPECT_EQ(std::count(converted.begin(), converted.end(), ' ') + 1, 107);
}

TEST_F(ClosingDuringARunTest, shouldRemoveThePartialResultWhenClosedWhileWriting) {
    ListFiles({MakeFile(in_, "large.csv", LargeTable()), MakeFile(in_, "b.csv", "c,d\n3,4\n")});
    bool closedWhileWriting = false;
    // A zero interval makes a yield due at every look the engine takes at the clock, so one comes
    // while the large result is being written.
    desktop_.yieldInterval = std::chrono::milliseconds(0);
    CloseWhen([&] { return closedWhileWriting = TemporaryFileInOutput(); });
    Convert();
    ASSERT_TRUE(closedWhileWriting);
    EXPECT_EQ(yieldsAfterClose_, 0);
    EXPECT_TRUE(desktop_.boxes.empty());
    // The partial large.csv is removed and b.csv is never started, so out ends empty.
    EXPECT_EQ(ListNames(out_), "");
    EXPECT_EQ(form_->MousePointer(), Form1::kDefaultPointer);
}

}  // namespace
}  // namespace tabulon::test
