// A progress bar set as a real percentage, with a line of text drawn over it as given (no
// "%p"-style placeholders, so a file name is shown as it is) and offered to screen readers.
#pragma once

#include <QProgressBar>

namespace tabulon {

class PercentProgressBar : public QProgressBar {
    Q_OBJECT

public:
    explicit PercentProgressBar(QWidget* parent = nullptr);

    // 0 to 100; finer steps than whole percents show. Other values fail.
    void SetPercent(double percent);
    double Percent() const;
    void SetText(const QString& text);

    QString text() const override;

private:
    static constexpr int kStepsPerPercent = 100;
};

}  // namespace tabulon
