// The real Desktop with its message boxes answered at once, measuring the longest time the event
// loop waited between two of its turns while a handler of the window worked.
#pragma once

#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>

#include "platform/qt_desktop.h"

namespace bench {

class MeasuringDesktop : public tabulon::QtDesktop {
public:
    using Clock = std::chrono::steady_clock;

    // Starts measuring; the handler's work begins now.
    void Begin() {
        begun_ = Clock::now();
        lastTurn_ = begun_;
        longestGap_ = Clock::duration::zero();
        turns_ = 0;
    }

    // Answers for the input box and the folder dialog, front first.
    std::deque<QString> textAnswers;
    std::deque<QString> folderAnswers;

    void ShowMessage(const QString& text, const QString& /*title*/, Icon /*icon*/) override {
        Note();
        std::printf("message: %s\n", text.toLocal8Bit().constData());
        if (text == QStringLiteral("Done.")) {
            done_ = Clock::now();
        }
    }

    QString AskText(const QString& /*prompt*/, const QString& /*title*/,
                    const QString& /*initial*/) override {
        return TakeFront(textAnswers);
    }

    QString ChooseFolder(const QString& /*prompt*/, const QString& /*initial*/) override {
        return TakeFront(folderAnswers);
    }

    void Yield() override {
        Note();
        ++turns_;
        QtDesktop::Yield();
        lastTurn_ = Clock::now();
    }

    // Seconds from Begin() to the "Done." box.
    double SecondsToDone() const { return std::chrono::duration<double>(done_ - begun_).count(); }
    double SecondsSinceBegin() const {
        return std::chrono::duration<double>(Clock::now() - begun_).count();
    }
    double LongestGapMs() const {
        return std::chrono::duration<double, std::milli>(
                   std::max(longestGap_, Clock::now() - lastTurn_))
            .count();
    }
    int Turns() const { return turns_; }

private:
    static QString TakeFront(std::deque<QString>& answers) {
        if (answers.empty()) {
            return {};
        }
        QString answer = answers.front();
        answers.pop_front();
        return answer;
    }

    void Note() { longestGap_ = std::max(longestGap_, Clock::now() - lastTurn_); }

    Clock::time_point begun_;
    Clock::time_point lastTurn_;
    Clock::time_point done_;
    Clock::duration longestGap_{0};
    int turns_ = 0;
};

}  // namespace bench
