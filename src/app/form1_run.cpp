// The conversion run of "Start Converting".
#include <QDir>
#include <utility>

#include "app/file_conversion.h"
#include "app/form1.h"
#include "app/percent_progress_bar.h"
#include "app/reading_hints.h"
#include "app/typed_delimiter.h"
#include "folders/folder_queries.h"
#include "platform/paths.h"

namespace tabulon {
namespace {

// What the progress bar is to show for the file under way. It goes onto the bar only when the
// event loop turns or a box opens, the only times anyone sees it: a bar set for every file
// repaints for every file.
class PendingProgress {
public:
    explicit PendingProgress(PercentProgressBar& bar) : bar_(bar) {}

    void SetPercent(double percent) {
        percent_ = percent;
        pending_ = true;
    }
    void SetText(QString text) {
        text_ = std::move(text);
        pending_ = true;
    }
    void Show() {
        if (pending_) {
            pending_ = false;
            // The text first: a new percentage repaints the bar at once, text and all, where
            // the other order paints it twice.
            bar_.SetText(text_);
            bar_.SetPercent(percent_);
        }
    }

private:
    PercentProgressBar& bar_;
    double percent_ = 0;
    QString text_;
    bool pending_ = false;
};

}  // namespace

void Form1::PushButton2_Click() {
    RunTrapped(
        "PushButton2_Click", [this](ErrorTrap& trap) { ConvertListedFiles(trap); },
        [this] {
            // Cut short: nothing of the run may stay busy.
            convertBusy_ = false;
            ReleaseHourglass(HourglassHolder::Run);
        });
}

void Form1::ConvertListedFiles(ErrorTrap& trap) {
    if (trap.Test(100, [this] { return convertBusy_; })) {
        return;
    }
    trap.Step(102, [this] { convertBusy_ = true; });
    if (trap.Test(104, [this] { return listView1_->Count() == 0; })) {
        trap.Step(186, [this] { desktop_.ShowMessage(QStringLiteral("No files added.")); });
        trap.Step(188, [this] { convertBusy_ = false; });
        return;
    }
    if (trap.Test(106, [this] { return !IsFolder(text1_->text()); })) {
        trap.Step(184, [this] {
            desktop_.ShowMessage(
                QStringLiteral("Folder does not exist. Please select another folder."));
        });
        trap.Step(188, [this] { convertBusy_ = false; });
        return;
    }

    QByteArray delimiter;
    if (trap.Test(108, [this] { return option1_->isChecked(); })) {
        trap.Step(110, [&] { delimiter = QByteArrayLiteral(","); });
    } else if (trap.Test(112, [this] { return option2_->isChecked(); })) {
        trap.Step(114, [&] { delimiter = QByteArrayLiteral(", "); });
    } else if (trap.Test(116, [this] { return option5_->isChecked(); })) {
        trap.Step(116, [this] {
            if (text2_->text().isEmpty()) {
                text2_->setText(QStringLiteral(","));
            }
        });
        TypedDelimiter typed;
        trap.Step(118, [&] { typed = DelimiterFromTyped(text2_->text()); });
        if (!typed.refusal.isEmpty()) {
            trap.Step(118, [&] { desktop_.ShowMessage(typed.refusal); });
            trap.Step(188, [this] { convertBusy_ = false; });
            return;
        }
        delimiter = typed.bytes;
    }

    ReadingOptions reading;
    trap.Step(120, [&] { reading = ReadingChoice(); });

    PendingProgress progress(*progressBar1_);
    const YieldFunction yield = PacedYield([&] { progress.Show(); });
    ReadingHints hints;
    FileConversion conversion(reading, delimiter,
                              {[this] { return listView1_->Count(); },
                               [this](int position) { return listView1_->ItemText(position); }},
                              yield);
    int count = 0;
    trap.Step(128, [&] { count = listView1_->Count(); });
    for (int i = 1; i <= count; ++i) {
        trap.Step(130, [this] { HoldHourglass(HourglassHolder::Run); });
        trap.Step(132, [&] { progress.SetPercent(100.0 * i / listView1_->Count()); });
        QString input;
        trap.Step(134, [&] { input = listView1_->ItemText(i); });
        trap.Step(136,
                  [&] { progress.SetText(QStringLiteral("Processing: ") + FileNameOf(input)); });
        // Small files go by faster than a screen refreshes; a long one yields as it goes.
        if (desktop_.YieldDue()) {
            trap.Step(138, yield);
        }
        const FileConversion::Result result = conversion.Convert(input, text1_->text(), trap);
        hints.Note(QDir::toNativeSeparators(input), result.facts);
        if (result.outcome == FileConversion::Outcome::Refused) {
            trap.Step(140, [&] {
                progress.Show();
                desktop_.ShowMessage(result.refusal);
            });
        }
    }
    // A close that came in during the last file ends the run here: once the modal "Done." is
    // up, the window could no longer be closed.
    yield();
    trap.Step(178, [this] { ReleaseHourglass(HourglassHolder::Run); });
    trap.Step(176, [this] { progressBar1_->SetPercent(0); });
    trap.Step(180, [this] { progressBar1_->SetText(QStringLiteral("Progress Bar")); });
    trap.Step(182, [this] { desktop_.ShowMessage(QStringLiteral("Done.")); });
    if (trap.Test(190, [&] { return !hints.IsEmpty(); })) {
        trap.Step(190, [&] { desktop_.ShowMessage(hints.BoxText()); });
    }
    trap.Step(188, [this] { convertBusy_ = false; });
}

}  // namespace tabulon
