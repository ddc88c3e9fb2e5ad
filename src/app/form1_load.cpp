// Start-up of the main window.
#include <QDirIterator>
#include <QIcon>
#include <QUrl>

#include "app/appearance.h"
#include "app/form1.h"
#include "app/start_up.h"
#include "filelist/sample_files.h"
#include "platform/failure.h"
#include "platform/paths.h"

namespace tabulon {
namespace {

const QString kProductTitle = QStringLiteral("Tabulon");

// Every size the icon was drawn at, so the window system finds a sharp one at any scaling.
QIcon ApplicationIcon() {
    // Adds every file in the icons resource folder; with none, the icon stays empty.
    QIcon icon;
    QDirIterator drawn(QStringLiteral(":/icons"));
    while (drawn.hasNext()) {
        icon.addFile(drawn.next());
    }
    return icon;
}

}  // namespace

// Runs all start-up steps under one trap, so a failing step is reported and the ones after it
// still run.
void Form1::Form_Load() {
    RunTrapped("Form_Load", [this](ErrorTrap& trap) { LoadInSteps(trap); });
}

void Form1::LoadInSteps(ErrorTrap& trap) {
    trap.Step(100, [this] {
        ApplySkin(*this,
                  JoinPath(JoinPath(programFolder_, QStringLiteral("x")), QStringLiteral("o.cjs")));
    });
    // The custom pointer image is loaded only when the file exists; otherwise the window keeps its
    // default pointer.
    const QString pointerFile = JoinPath(programFolder_, QStringLiteral("HAND-M.CUR"));
    if (trap.Test(104, [&] { return PathExists(pointerFile); })) {
        trap.Step(106, [&] { windowPointer_.SetImage(LoadPointerFile(pointerFile)); });
    }
    trap.Step(108, [this] { OpenWebPageNowAndThen(); });
    trap.Step(108, [this] { RecordSamplesUnlessRecorded(); });
    trap.Step(124, [this] { RecordSamplesUnlessRecorded(); });
    trap.Step(126, [this] {
        setWindowTitle(kProductTitle);
        setWindowIcon(ApplicationIcon());
        desktop_.SetApplicationTitle(ApplicationTitle(kProductTitle));
    });
    trap.Step(128, [this] { listView1_->AddColumn(QStringLiteral("Text/CSV File(s)")); });
    // 7000 twips give (7000 + 7) / 15 = 467 pixels.
    trap.Step(130, [this] { listView1_->setColumnWidth(0, TwipsToPixels(7000)); });
    RestoreDelimiterOption(trap);
    trap.Step(144, [this] {
        // Worked out before the store is read, so a failure shows on every start.
        const QString desktopFolder = DesktopFolderPath();
        // NativePath turns the stored or default folder into the system's own separators before it
        // is shown.
        text1_->setText(
            NativePath(settings_.ReadSetting(QStringLiteral("Output Folder"), desktopFolder)));
    });
    trap.Step(146, [this] {
        text2_->setText(settings_.ReadSetting(QStringLiteral("Text2"), QStringLiteral("|")));
    });
    // Runs last, once the combo box holds its items and their data.
    RestoreInputOptions(trap);
}

// Selects the delimiter option stored earlier as a click would, so its handler stores it again and
// sets the delimiter box's state.
void Form1::RestoreDelimiterOption(ErrorTrap& trap) {
    const auto storedDelimiterIs = [this](int fallback, int wanted) {
        return ToInteger16(settings_.ReadSetting(QStringLiteral("Delimiter"), fallback)) == wanted;
    };
    // Any other value leaves the designed choice, "Other", selected.
    if (trap.Test(132, [&] { return storedDelimiterIs(1, 1); })) {
        trap.Step(134, [this] { SelectOption(option1_); });
    } else if (trap.Test(136, [&] { return storedDelimiterIs(4, 2); })) {
        trap.Step(138, [this] { SelectOption(option2_); });
    } else if (trap.Test(140, [&] { return storedDelimiterIs(4, 3); })) {
        trap.Step(142, [this] { SelectOption(option5_); });
    }
}

void Form1::OpenWebPageNowAndThen() {
    // A fraction below 1 gives a draw from 1 to 100, and only 7 opens the page: 0.065 gives 6 + 1
    // = 7.
    const int draw = static_cast<int>(desktop_.RandomFraction() * 100) + 1;
    if (draw == 7 && !webAddress_.isEmpty() &&
        !desktop_.OpenWithDefaultHandler(QUrl(webAddress_))) {
        throw Failure("The web browser could not be started");
    }
}

void Form1::RecordSamplesUnlessRecorded() {
    RecordSampleFilesUnlessRecorded(programFolder_, settings_, [this] { desktop_.Yield(); });
}

}  // namespace tabulon
