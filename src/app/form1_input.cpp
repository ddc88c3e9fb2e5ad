// The Input frame: how the files of a run are read, kept in the settings like every choice.
#include "app/form1.h"
#include "app/separator_text.h"

namespace tabulon {
namespace {

const QString kSeparatorKey = QStringLiteral("Input Separator");
const QString kStandardCsvKey = QStringLiteral("Standard CSV");

QString BooleanText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

}  // namespace

void Form1::Combo1_Click() {
    settings_.WriteSetting(kSeparatorKey, SeparatorText(ReadingChoice().separator));
}

void Form1::Check1_Click() {
    settings_.WriteSetting(kStandardCsvKey, BooleanText(check1_->isChecked()));
}

void Form1::RestoreInputOptions(ErrorTrap& trap) {
    // A value this program never wrote leaves the designed choice.
    trap.Step(148, [this] {
        const auto stored = SeparatorFromText(
            settings_.ReadSetting(kSeparatorKey, SeparatorText(InputSeparator::Comma)));
        if (stored) {
            combo1_->setCurrentIndex(combo1_->findData(static_cast<int>(*stored)));
        }
    });
    trap.Step(150, [this] {
        check1_->setChecked(settings_.ReadSetting(kStandardCsvKey, BooleanText(false))
                                .compare(BooleanText(true), Qt::CaseInsensitive) == 0);
    });
}

ReadingOptions Form1::ReadingChoice() const {
    return {static_cast<InputSeparator>(combo1_->currentData().toInt()), check1_->isChecked()};
}

}  // namespace tabulon
