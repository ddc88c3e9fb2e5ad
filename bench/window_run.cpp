// Times "Start Converting" in the real window and measures how long the event loop waited
// between two of its turns meanwhile:
//   window_run OUTPUT_FOLDER FILE...
// Message boxes are answered at once; everything else is the program's own code.
#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "app/form1.h"
#include "measuring_desktop.h"
#include "platform/settings_store.h"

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
    bench::MeasuringDesktop desktop;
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

    desktop.Begin();
    form.findChild<QPushButton*>(QStringLiteral("PushButton2"))->click();
    std::printf("run: %.3f s\nlongest gap between event-loop turns: %.1f ms\nturns: %d\n",
                desktop.SecondsToDone(), desktop.LongestGapMs(), desktop.Turns());
    return 0;
}
