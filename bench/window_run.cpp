// Times "Start Converting" in the real window and measures how long the event loop waited
// between two of its turns meanwhile:
//   window_run OUTPUT_FOLDER FILE...
// Message boxes are answered at once; everything else is the program's own code.
#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/form1.h"
#include "platform/qt_desktop.h"
#include "platform/settings_store.h"

namespace {

using Clock = std::chrono::steady_clock;

class MeasuringDesktop : public tabulon::QtDesktop {
public:
    void Begin() { lastTurn_ = Clock::now(); }

    void ShowMessage(const QString& text, const QString& /*title*/, Icon /*icon*/) override {
        Note(Clock::now());
        std::printf("message: %s\n", text.toLocal8Bit().constData());
        if (text == QStringLiteral("Done.")) {
            done_ = Clock::now();
        }
    }

    void Yield() override {
        Note(Clock::now());
        ++turns_;
        QtDesktop::Yield();
        lastTurn_ = Clock::now();
    }

    double Seconds(Clock::time_point from) const {
        return std::chrono::duration<double>(done_ - from).count();
    }
    double LongestGapMs() const {
        return std::chrono::duration<double, std::milli>(longestGap_).count();
    }
    int Turns() const { return turns_; }

private:
    void Note(Clock::time_point now) { longestGap_ = std::max(longestGap_, now - lastTurn_); }

    Clock::time_point lastTurn_;
    Clock::time_point done_;
    Clock::duration longestGap_{0};
    int turns_ = 0;
};

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: window_run OUTPUT_FOLDER FILE...\n");
        return 2;
    }
    if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication application(argc, argv);
    QTemporaryDir scratch;
    tabulon::SettingsStore settings(scratch.filePath(QStringLiteral("settings.ini")));
    MeasuringDesktop desktop;
    tabulon::Form1 form({desktop, settings, scratch.path(), QString()});
    desktop.SetOwner(&form);
    form.Form_Load();
    form.findChild<QWidget*>(QStringLiteral("Text1"))
        ->setProperty("text", QString::fromLocal8Bit(argv[1]));
    auto* list = form.findChild<tabulon::FileListView*>(QStringLiteral("ListView1"));
    for (int i = 2; i < argc; ++i) {
        list->Append(QString::fromLocal8Bit(argv[i]));
    }
    form.show();
    QCoreApplication::processEvents();

    const Clock::time_point start = Clock::now();
    desktop.Begin();
    form.findChild<QPushButton*>(QStringLiteral("PushButton2"))->click();
    std::printf("run: %.3f s\nlongest gap between event-loop turns: %.1f ms\nturns: %d\n",
                desktop.Seconds(start), desktop.LongestGapMs(), desktop.Turns());
    return 0;
}
