// Shows the real Desktop's boxes one after another for box_titles.sh, which reads each title as
// the window manager sees it and answers with Return: an error report with its own title, then a
// message, a question and an input box given no title, then an input box with its own title.
// Prints the answers.
//   show_boxes
#include <QApplication>
#include <cstdio>

#include "platform/qt_desktop.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    tabulon::QtDesktop qtDesktop;
    tabulon::Desktop& desktop = qtDesktop;  // with the seam's default arguments
    desktop.SetApplicationTitle(QStringLiteral("Tabulon"));
    desktop.ShowMessage(QStringLiteral("Disk full\r\nin here at line 5"),
                        QStringLiteral("Application Error"), tabulon::Desktop::Icon::Exclamation);
    desktop.ShowMessage(QStringLiteral("Done."));
    const bool yes = desktop.AskYesNo(QStringLiteral("Open the folder?"));
    const QString extension =
        desktop.AskText(QStringLiteral("Extension:\r\rcsv or txt"), {}, QStringLiteral("csv"));
    const QString named =
        desktop.AskText(QStringLiteral("Name:"), QStringLiteral("Own Title"), QStringLiteral("x"));
    std::printf("%s %s %s\n", yes ? "yes" : "no", qPrintable(extension), qPrintable(named));
    return 0;
}
