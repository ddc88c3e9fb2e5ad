// The conversion run of "Start Converting".
#include <QDir>
#include <QFile>
#include <optional>
#include <string>
#include <string_view>

#include "app/form1.h"
#include "engine/output_guard.h"
#include "engine/text_file.h"
#include "engine/transpose.h"
#include "folders/folder_queries.h"
#include "platform/narrow_code_page.h"
#include "platform/paths.h"
#include "platform/system_path.h"

namespace tabulon {
namespace {

std::string EngineText(const QString& path) { return SystemPath(path).toStdString(); }

std::string_view BytesOf(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// Why a listed file was passed over to keep data safe; empty when it may be converted.
QString RefusalFor(const OutputVerdict& verdict, const QString& input) {
    const QString file = QDir::toNativeSeparators(input);
    switch (verdict.conflict) {
        case OutputConflict::ReplacesInput:
            return QStringLiteral("%1 was not converted, because its result would replace it.")
                .arg(file);
        case OutputConflict::ReplacesListedFile:
            return QStringLiteral(
                       "%1 was not converted, because its result would replace %2, which is in "
                       "the list.")
                .arg(file, QDir::toNativeSeparators(
                               QFile::decodeName(QByteArray::fromStdString(verdict.listedFile))));
        case OutputConflict::ReplacesEarlierResult:
            return QStringLiteral(
                       "%1 was not converted, because its result would replace the result of "
                       "another file of the same name.")
                .arg(file);
        case OutputConflict::None:
            break;
    }
    return {};
}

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
        trap.Step(118, [&] { delimiter = NarrowBytes(text2_->text()); });
    }

    const YieldFunction yield = [this] { YieldToEvents(); };
    OutputGuard guard;
    int listedInGuard = 0;
    // Every listed file, also one appended during the run, is kept from being replaced. Items
    // are only ever appended or exchanged while the run holds the list, so this stays linear.
    const auto guardNewlyListed = [&] {
        for (; listedInGuard < listView1_->Count(); ++listedInGuard) {
            const QString listed = listView1_->ItemText(listedInGuard + 1);
            if (IsValidPathText(listed)) {
                guard.AddListedFile(EngineText(listed));
            }
        }
    };
    int count = 0;
    trap.Step(128, [&] { count = listView1_->Count(); });
    for (int i = 1; i <= count; ++i) {
        trap.Step(130, [this] { HoldHourglass(HourglassHolder::Run); });
        trap.Step(132, [&] { progressBar1_->SetPercent(100.0 * i / listView1_->Count()); });
        QString input;
        trap.Step(134, [&] { input = listView1_->ItemText(i); });
        trap.Step(136, [&] {
            progressBar1_->SetText(QStringLiteral("Processing: ") + FileNameOf(input));
        });
        trap.Step(138, [this] { YieldToEvents(); });
        QString output;
        QString refusal;
        trap.Step(140, [&] {
            // A folder typed without a trailing separator still gets one before the name.
            output = JoinPath(text1_->text(), FileNameOf(input));
            guardNewlyListed();
            refusal = RefusalFor(guard.Check(EngineText(input), EngineText(output)), input);
        });
        if (!refusal.isEmpty()) {
            trap.Step(140, [&] { desktop_.ShowMessage(refusal); });
            continue;
        }
        std::optional<TextLines> lines;
        trap.Step(142, [&] { lines.emplace(ReadTextLines(EngineText(input), yield)); });
        if (trap.Test(144, [&] { return !lines || lines->CountLines(2) < 2; })) {
            continue;
        }
        std::optional<TransposedText> result;
        trap.Step(146, [&] { result.emplace(TransposeLines(*lines, BytesOf(delimiter), yield)); });
        if (result) {
            trap.Step(172, [&] {
                WriteTextFile(*result, EngineText(output), yield);
                guard.RecordResult(EngineText(input), EngineText(output));
            });
        }
    }
    // A close that came in during the last file ends the run here: once the modal "Done." is
    // up, the window could no longer be closed.
    YieldToEvents();
    trap.Step(178, [this] { ReleaseHourglass(HourglassHolder::Run); });
    trap.Step(176, [this] { progressBar1_->SetPercent(0); });
    trap.Step(180, [this] { progressBar1_->SetText(QStringLiteral("Progress Bar")); });
    trap.Step(182, [this] { desktop_.ShowMessage(QStringLiteral("Done.")); });
    trap.Step(188, [this] { convertBusy_ = false; });
}

}  // namespace tabulon
