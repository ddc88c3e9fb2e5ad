// The least a window process costs here: Qt's libraries loaded (those of window_run), one button
// shown and painted, and the process ended. batch_compare sets it beside the run in the window.
//   empty_window
#include <QApplication>
#include <QPushButton>

#include "measured_window.h"

int main(int argc, char* argv[]) {
    bench::UseOffscreenWithoutDisplay();
    QApplication application(argc, argv);
    QPushButton button(QStringLiteral("Start Converting"));
    button.show();
    QCoreApplication::processEvents();
    return 0;
}
