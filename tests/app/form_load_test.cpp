// Start-up of the main window: look, sample record, web page and the restored choices.
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>
#include <filesystem>
#include <utility>

#include "app/start_up.h"
#include "filelist/sample_files.h"
#include "filelist/scrambler.h"
#include "form1_fixture.h"
#include "support/case_name.h"

namespace tabulon::test {
namespace {

using FormLoadTest = Form1Test;

// A .cur file: Qt's ICO output with the type set to "cursor" and the click point in bytes 10-13.
void WritePointerFile(const std::string& path, int hotX, int hotY) {
    // A 32 by 32 black image, so the cursor built from the file can be checked for its size later.
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // ASSERT in a void helper returns only from the helper, so a failed save leaves the
        // calling test writing whatever bytes it has.
        ASSERT_TRUE(image.save(&buffer, "ICO"));
    }
    // Byte 2 is the low byte of the ICO header's 16-bit type field, and 2 marks a cursor file. In
    // a cursor's first directory entry, the little-endian fields at 10 and 12 hold the click
    // point's x and y. Their high bytes are zeroed here, so each coordinate must be between 0 and
    // 255.
    bytes[2] = 2;
    bytes[10] = static_cast<char>(hotX);
    bytes[11] = 0;
    bytes[12] = static_cast<char>(hotY);
    bytes[13] = 0;
    WriteBytes(path, bytes.toStdString());
}

TEST_F(FormLoadTest, shouldStoreTheDefaultsOnTheFirstStart) {
    // No setting is written beforehand, so this is start-up against an empty settings file.
    Start();
    EXPECT_TRUE(Get<QRadioButton>("Option1").isChecked());
    EXPECT_EQ(Get<QLineEdit>("Text2").text(), QStringLiteral("|"));
    EXPECT_FALSE(Get<QLineEdit>("Text2").isEnabled());
#ifdef _WIN32
    // The shell names the Desktop there, not the home folder.
    const QString desktopFolder = DesktopFolderPath();
#else
    // The Desktop folder of the fixture's home folder, with a trailing separator, so the default
    // output folder is expected to end with one.
    const QString desktopFolder = QString::fromStdString(test::Below(home_, "Desktop/"));
#endif
    EXPECT_EQ(Get<QLineEdit>("Text1").text(), desktopFolder);
    EXPECT_EQ(Stored("Delimiter"), QStringLiteral("1"));
    EXPECT_EQ(Stored("Text2"), QStringLiteral("|"));
    EXPECT_EQ(Stored("Output Folder"), desktopFolder);
    // A first start shows no box and opens no page; if it does, the streamed texts show which
    // boxes appeared.
    EXPECT_TRUE(desktop_.boxes.empty()) << desktop_.Texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(desktop_.opened.empty());
}

TEST_F(FormLoadTest, shouldTitleTheWindowAndItsMessageBoxesAndAddOneListColumn) {
    Start();
    EXPECT_EQ(form_->windowTitle(), QStringLiteral("Tabulon"));
    EXPECT_EQ(desktop_.applicationTitle, QStringLiteral("Tabulon"));
    // Qt would append a display name to every other window's title.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    // Drawn at every size of the icon theme, so no size is scaled from another.
    QList<QSize> iconSizes = form_->windowIcon().availableSizes();
    // availableSizes promises no order, so the sizes are sorted by width before being compared
    // with the eight expected sizes.
    std::sort(iconSizes.begin(), iconSizes.end(),
              [](QSize a, QSize b) { return a.width() < b.width(); });
    EXPECT_EQ(iconSizes,
              QList<QSize>({QSize(16, 16), QSize(22, 22), QSize(24, 24), QSize(32, 32),
                            QSize(48, 48), QSize(64, 64), QSize(128, 128), QSize(256, 256)}));
    ASSERT_EQ(List().model()->columnCount(), 1);
    EXPECT_EQ(List().model()->headerData(0, Qt::Horizontal).toString(),
              QStringLiteral("Text/CSV File(s)"));
    // The single column is 467 pixels wide, narrower than the list's 520 pixels (7800 twips / 15).
    EXPECT_EQ(List().columnWidth(0), 467);
    EXPECT_LT(List().columnWidth(0), List().width());
}

TEST_F(FormLoadTest, shouldRecordTheSamplesOnceAndKeepAnExistingRecord) {
    const QString grid = QString::fromStdString(test::Below(program_, "Samples/grid.csv"));
    const QString ragged = QString::fromStdString(test::Below(program_, "Samples/ragged.csv"));
    Start();
    // The record is one scrambled text under "Snapshot". Unscrambled with kSampleListKey, it is
    // the sample paths joined by '|'. It is sorted here because only which paths it holds is
    // checked, not their order.
    QStringList recorded =
        UnscrambleText(Stored("Snapshot"), kSampleListKey).split(QLatin1Char('|'));
    recorded.sort();
    EXPECT_EQ(recorded, QStringList({grid, ragged}));

    const QString kept = ScrambleText(grid, kSampleListKey);
    // A record naming one of this program's sample files is written before the second start.
    settings_->WriteSetting(QStringLiteral("Snapshot"), kept);
    // late.csv appears in Samples after the first record was made, but it must not be recorded: an
    // existing record that still names this folder's samples is kept word for word.
    MakeFile(test::Below(program_, "Samples"), "late.csv", "x\n");
    Start();
    EXPECT_EQ(Stored("Snapshot"), kept);
}

// Moved, reinstalled elsewhere or unpacked again: the record of the first folder names none of
// this program's samples, and "Load Sample/Example Files" would add nothing.
TEST_F(FormLoadTest, shouldRecordTheSamplesAgainWhenTheProgramRunsFromAnotherFolder) {
    const QString moved =
        QString::fromStdString(test::Below(folder_ / "moved", "Samples/grid.csv"));
    // A record naming only a sample under a different folder, which start-up must replace with
    // this program's own samples.
    settings_->WriteSetting(QStringLiteral("Snapshot"), ScrambleText(moved, kSampleListKey));
    Start();
    QStringList recorded =
        UnscrambleText(Stored("Snapshot"), kSampleListKey).split(QLatin1Char('|'));
    recorded.sort();
    EXPECT_EQ(recorded,
              QStringList({QString::fromStdString(test::Below(program_, "Samples/grid.csv")),
                           QString::fromStdString(test::Below(program_, "Samples/ragged.csv"))}));
}

TEST_F(FormLoadTest, shouldStartQuietlyWithoutASamplesFolderAndRecordNothingYet) {
    std::filesystem::remove_all(test::Below(program_, "Samples"));
    Start();
    EXPECT_TRUE(desktop_.boxes.empty()) << desktop_.Texts().join(QLatin1Char('\n')).toStdString();
    // Stored gives "(absent)" only for a missing key, so an empty result means the key exists and
    // holds empty text.
    EXPECT_EQ(Stored("Snapshot"), QString());
}

// One stored "Delimiter" value, the option start-up selects for it, whether Text2 can then be
// typed in, what "Delimiter" holds afterwards, and the error report expected, if any.
struct StoredDelimiter {
    const char* what;
    const char* stored;
    const char* selected;
    bool text2Enabled;
    const char* storedAfterwards;
    const char* report;  // description reported at 132, or nullptr
};

class StoredDelimiterCase : public Form1Test,
                            public ::testing::WithParamInterface<StoredDelimiter> {};

// When a report is expected, its box is the only one, and Option1 is selected afterwards with "1"
// written over the value that could not be read.
TEST_P(StoredDelimiterCase, shouldSelectTheStoredOption) {
    const StoredDelimiter& param = GetParam();
    settings_->WriteSetting(QStringLiteral("Delimiter"), QString::fromUtf8(param.stored));
    Start();
    EXPECT_TRUE(Get<QRadioButton>(param.selected).isChecked());
    EXPECT_EQ(Get<QLineEdit>("Text2").isEnabled(), param.text2Enabled);
    EXPECT_EQ(Stored("Delimiter"), QString::fromUtf8(param.storedAfterwards));
    QStringList expectedBoxes;
    if (param.report != nullptr) {
        expectedBoxes.append(Report("Form_Load", 132, param.report));
    }
    EXPECT_EQ(desktop_.Texts(), expectedBoxes);
}

// "7" matches no option, so the designed Option5 stays selected and the stored text is left alone.
// " 2.4 " is read as 2 despite its blanks and fraction, and is stored back as "2". "abc" and
// "40000" both fail to be read and are reported at step 132 under the two descriptions shown.
const StoredDelimiter kStoredDelimiters[] = {
    {"comma", "1", "Option1", false, "1", nullptr},
    {"comma space", "2", "Option2", false, "2", nullptr},
    {"other", "3", "Option5", true, "3", nullptr},
    {"unknown value keeps the designed other", "7", "Option5", true, "7", nullptr},
    {"blanks and a fraction still read as two", " 2.4 ", "Option2", false, "2", nullptr},
    {"not a number selects comma after the report", "abc", "Option1", false, "1", "Type mismatch"},
    {"too large selects comma after the report", "40000", "Option1", false, "1", "Overflow"},
};

INSTANTIATE_TEST_SUITE_P(FormLoad, StoredDelimiterCase, ::testing::ValuesIn(kStoredDelimiters),
                         NameFromWhat());

TEST_F(FormLoadTest, shouldPutBackTheStoredFolderAndDelimiterText) {
    // A folder with a trailing '/', which start-up shows and stores back in the platform's own
    // separators.
    settings_->WriteSetting(QStringLiteral("Output Folder"), QStringLiteral("/srv/results/"));
    settings_->WriteSetting(QStringLiteral("Text2"), QStringLiteral(" ; "));
    settings_->WriteSetting(QStringLiteral("Delimiter"), QStringLiteral("3"));
    Start();
    // Windows takes "/" as a separator and shows the folder with its own.
    EXPECT_EQ(Get<QLineEdit>("Text1").text(),
              QDir::toNativeSeparators(QStringLiteral("/srv/results/")));
    EXPECT_EQ(Get<QLineEdit>("Text2").text(), QStringLiteral(" ; "));
    EXPECT_TRUE(Get<QLineEdit>("Text2").isEnabled());
    // Start-up writes the folder back in native form, not as it was stored.
    EXPECT_EQ(Stored("Output Folder"), QDir::toNativeSeparators(QStringLiteral("/srv/results/")));
    EXPECT_EQ(Stored("Text2"), QStringLiteral(" ; "));
}

// One pair of stored input settings, the separator Combo1 then shows, whether Check1 is ticked,
// and what "Input Separator" holds afterwards.
struct StoredInput {
    const char* what;
    const char* separator;    // stored as "Input Separator", or nullptr for none
    const char* standardCsv;  // stored as "Standard CSV", or nullptr for none
    const char* shown;        // the separator Combo1 shows
    bool checked;
    const char* storedAfterwards;  // "Input Separator", or nullptr for none
};

class StoredInputCase : public Form1Test, public ::testing::WithParamInterface<StoredInput> {};

TEST_P(StoredInputCase, shouldRestoreHowFilesAreRead) {
    const StoredInput& param = GetParam();
    // A nullptr leaves that key unwritten, so defaults and a mix of set and unset keys are both
    // covered.
    for (const auto& [key, value] : {std::pair{"Input Separator", param.separator},
                                     std::pair{"Standard CSV", param.standardCsv}}) {
        if (value != nullptr) {
            settings_->WriteSetting(QLatin1String(key), QString::fromUtf8(value));
        }
    }
    Start();
    EXPECT_EQ(Get<QComboBox>("Combo1").currentText(), QString::fromUtf8(param.shown));
    EXPECT_EQ(Get<QCheckBox>("Check1").isChecked(), param.checked);
    EXPECT_EQ(Stored("Input Separator"), param.storedAfterwards != nullptr
                                             ? QString::fromUtf8(param.storedAfterwards)
                                             : QStringLiteral("(absent)"));
    // No stored input value, readable or not, leads to a box.
    EXPECT_TRUE(desktop_.boxes.empty()) << desktop_.Texts().join(QLatin1Char('\n')).toStdString();
}

// "tab", "TAB" and a tab character all show Tab and are stored back as "tab". An unknown "colon"
// shows commas but stays stored as given. Standard CSV is ticked only for "true" in any case, and
// not for "yes".
const StoredInput kStoredInputs[] = {
    {"nothing stored reads plain commas", nullptr, nullptr, "Comma (,)", false, nullptr},
    {"semicolon", ";", "False", "Semicolon (;)", false, ";"},
    {"tab as a word", "tab", nullptr, "Tab", false, "tab"},
    {"tab as a word in capitals", "TAB", nullptr, "Tab", false, "tab"},
    {"tab as itself", "\t", nullptr, "Tab", false, "tab"},
    {"pipe and standard csv", "|", "True", "Pipe (|)", true, "|"},
    {"comma and standard csv in any case", ",", "true", "Comma (,)", true, ","},
    {"an unknown separator keeps commas", "colon", "yes", "Comma (,)", false, "colon"},
};

INSTANTIATE_TEST_SUITE_P(FormLoad, StoredInputCase, ::testing::ValuesIn(kStoredInputs),
                         NameFromWhat());

TEST_F(FormLoadTest, shouldStoreTheInputChoicesAsTheyChangeAndRestoreThemNextTime) {
    Start();
    // Each entry pairs an index into Combo1's four items (Comma, Semicolon, Tab, Pipe) with the
    // text "Input Separator" must hold once that item is chosen.
    const struct {
        int index;
        const char* stored;
    } choices[] = {{2, "tab"}, {3, "|"}, {0, ","}, {1, ";"}};
    // Every change is stored at once, without a restart. The last choice is index 1, which is why
    // the next start shows Semicolon.
    for (const auto& choice : choices) {
        Get<QComboBox>("Combo1").setCurrentIndex(choice.index);
        EXPECT_EQ(Stored("Input Separator"), QLatin1String(choice.stored));
    }
    // Each click flips Check1 and stores "True" or "False" straight away.
    Get<QCheckBox>("Check1").click();
    EXPECT_EQ(Stored("Standard CSV"), QStringLiteral("True"));
    // The next start reads back what these choices stored.
    Start();
    EXPECT_EQ(Get<QComboBox>("Combo1").currentText(), QStringLiteral("Semicolon (;)"));
    EXPECT_TRUE(Get<QCheckBox>("Check1").isChecked());
    Get<QCheckBox>("Check1").click();
    EXPECT_EQ(Stored("Standard CSV"), QStringLiteral("False"));
    Start();
    EXPECT_FALSE(Get<QCheckBox>("Check1").isChecked());
}

// The fraction the scripted desktop returns as its random draw, the configured web address, and
// whether start-up should open that address.
struct WebDraw {
    const char* what;
    double fraction;
    const char* address;
    bool opens;
};

class WebPageCase : public Form1Test, public ::testing::WithParamInterface<WebDraw> {};

TEST_P(WebPageCase, shouldOpenTheWebPageOnlyOnADrawOfSeven) {
    desktop_.randomFraction = GetParam().fraction;
    webAddress_ = QString::fromUtf8(GetParam().address);
    Start();
    // Opens are counted even when none is expected, so an unexpected second open also fails.
    ASSERT_EQ(desktop_.opened.size(), GetParam().opens ? 1u : 0u);
    if (GetParam().opens) {
        EXPECT_EQ(desktop_.opened[0], QUrl(webAddress_));
    }
    EXPECT_TRUE(desktop_.boxes.empty());
}

// The cases bear out a draw of floor(fraction × 100) + 1. For example, 0.06 gives 7, 0.0599 gives
// 6 and 0.07 gives 8, and only 7 opens the page. An empty address opens nothing, even on a seven.
const WebDraw kWebDraws[] = {
    {"draw of seven", 0.06, "https://tabulon.example/", true},
    {"draw of seven at its top", 0.0699, "https://tabulon.example/", true},
    {"draw of six", 0.0599, "https://tabulon.example/", false},
    {"draw of eight", 0.07, "https://tabulon.example/", false},
    {"no address configured", 0.06, "", false},
};

INSTANTIATE_TEST_SUITE_P(FormLoad, WebPageCase, ::testing::ValuesIn(kWebDraws), NameFromWhat());

// The browser fails to start on a winning draw. This is reported at step 108, and start-up still
// goes on to record the samples and set the title.
TEST_F(FormLoadTest, shouldReportABrowserThatDidNotStartAndStillRecordTheSamples) {
    desktop_.randomFraction = 0.06;
    desktop_.opensSucceed = false;
    webAddress_ = QStringLiteral("https://tabulon.example/");
    Start();
    EXPECT_EQ(desktop_.Texts(),
              QStringList({Report("Form_Load", 108, "The web browser could not be started")}));
    EXPECT_NE(Stored("Snapshot"), QStringLiteral("(absent)"));
    EXPECT_EQ(form_->windowTitle(), QStringLiteral("Tabulon"));
}

TEST_F(FormLoadTest, shouldStayWhiteAndUnskinnedWithoutASkinFile) {
    Start();
    // No skin file exists under program/x, so no style sheet is set.
    EXPECT_TRUE(form_->styleSheet().isEmpty());
    EXPECT_EQ(form_->palette().color(QPalette::Window), QColor(Qt::white));
}

TEST_F(FormLoadTest, shouldApplyTheSkinFileAsAStyleSheetOnButtonFaceColours) {
    // The skin file is program/x/o.cjs, and its whole text becomes the window's style sheet.
    MakeFile(test::Below(program_, "x"), "o.cjs", "QPushButton { color: rgb(1, 2, 3); }");
    Start();
    // With a skin, the window, Frame2 and Option1 take the application palette's button colour in
    // place of the designed white.
    const QColor face = QApplication::palette().color(QPalette::Button);
    EXPECT_EQ(form_->styleSheet(), QStringLiteral("QPushButton { color: rgb(1, 2, 3); }"));
    EXPECT_EQ(form_->palette().color(QPalette::Window), face);
    EXPECT_EQ(Get<QWidget>("Frame2").palette().color(QPalette::Window), face);
    EXPECT_EQ(Get<QWidget>("Option1").palette().color(QPalette::Window), face);
    EXPECT_TRUE(desktop_.boxes.empty());
}

TEST_F(FormLoadTest, shouldReportAnUnusableSkinAt100AndGoOn) {
    // An empty skin file is unusable. It is reported at step 100, and the rest of start-up still
    // runs, setting the title and the default Option1.
    MakeFile(test::Below(program_, "x"), "o.cjs", "");
    Start();
    EXPECT_EQ(desktop_.Texts(), QStringList({Report("Form_Load", 100, "Invalid skin file")}));
    EXPECT_TRUE(form_->styleSheet().isEmpty());
    EXPECT_EQ(form_->windowTitle(), QStringLiteral("Tabulon"));
    EXPECT_TRUE(Get<QRadioButton>("Option1").isChecked());
}

TEST_F(FormLoadTest, shouldUseThePointerFileWithItsOwnClickPoint) {
    // The pointer file sits directly in the program folder, with a click point of (5, 7).
    WritePointerFile(test::Below(program_, "HAND-M.CUR"), 5, 7);
    Start();
    EXPECT_TRUE(desktop_.boxes.empty()) << desktop_.Texts().join(QLatin1Char('\n')).toStdString();
    // The loaded pointer is used only once the custom pointer shape is chosen.
    form_->SetMousePointer(Form1::kCustomPointer);
    EXPECT_EQ(form_->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(form_->cursor().hotSpot(), QPoint(5, 7));
    EXPECT_EQ(form_->cursor().pixmap().size(), QSize(32, 32));
}

TEST_F(FormLoadTest, shouldShowTheNormalPointerForTheCustomShapeWithoutAPointerFile) {
    Start();
    form_->SetMousePointer(Form1::kCustomPointer);
    // With no pointer file, the custom shape falls back to the ordinary arrow, and no box is
    // shown.
    EXPECT_EQ(form_->cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(desktop_.boxes.empty());
}

TEST_F(FormLoadTest, shouldReportAPointerFileThatIsNoPictureAt106) {
    // Text bytes that form no picture are reported at step 106, and the custom shape then shows
    // the arrow.
    MakeFile(program_, "HAND-M.CUR", "not a cursor at all");
    Start();
    EXPECT_EQ(desktop_.Texts(), QStringList({Report("Form_Load", 106, "Invalid picture")}));
    form_->SetMousePointer(Form1::kCustomPointer);
    EXPECT_EQ(form_->cursor().shape(), Qt::ArrowCursor);
}

}  // namespace
}  // namespace tabulon::test
