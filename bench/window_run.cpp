// Times "Start Converting" in the real window and measures how long the event loop waited
// between two of its turns meanwhile:
//   window_run OUTPUT_FOLDER FILE...
// Message boxes are answered at once; everything else is the program's own code.
#include <QPushButton>
#include <cstdio>

#include "measured_window.h"

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: window_run OUTPUT_FOLDER FILE...\n");
        return 2;
    }
    bench::UseOffscreenWithoutDisplay();
    QApplication application(argc, argv);
    bench::MeasuredWindow window;
    window.Get<QWidget>("Text1").setProperty("text", QString::fromLocal8Bit(argv[1]));
    auto& list = window.Get<tabulon::FileListView>("ListView1");
    for (int i = 2; i < argc; ++i) {
        list.Append(QString::fromLocal8Bit(argv[i]));
    }
    window.form.show();
    QCoreApplication::processEvents();

    bench::MeasuringDesktop& desktop = window.desktop;
    desktop.Begin();
    window.Get<QPushButton>("PushButton2").click();
    std::printf("run: %.3f s\nlongest gap between event-loop turns: %.1f ms\nturns: %d\n",
                desktop.SecondsToDone(), desktop.LongestGapMs(), desktop.Turns());
    return 0;
}
