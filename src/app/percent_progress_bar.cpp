#include "app/percent_progress_bar.h"

#include <cmath>

#include "platform/failure.h"

namespace tabulon {

PercentProgressBar::PercentProgressBar(QWidget* parent) : QProgressBar(parent) {
    setRange(0, 100 * kStepsPerPercent);
    setValue(0);
    setTextVisible(true);
    setAlignment(Qt::AlignCenter);
}

void PercentProgressBar::SetPercent(double percent) {
    if (!(percent >= 0.0 && percent <= 100.0)) {
        throw Failure("Invalid property value");
    }
    setValue(static_cast<int>(std::lround(percent * kStepsPerPercent)));
}

double PercentProgressBar::Percent() const {
    return static_cast<double>(value()) / kStepsPerPercent;
}

void PercentProgressBar::SetText(const QString& text) {
    setFormat(text);
    // The text names the file under way: a screen reader reads it as the description, and
    // hears of each change.
    if (accessibleDescription() != text) {
        setAccessibleDescription(text);
    }
}

QString PercentProgressBar::text() const { return format(); }

}  // namespace tabulon
