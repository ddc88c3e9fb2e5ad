// Shows the real Desktop's boxes one after another for box_titles.sh, which reads each title as
// the window manager sees it and answers with Return: an error report with its own title, then a
// message, a question and an input box given no title, an input box with its own title, then a
// message that wraps around a path, one naming a path wider than the screen and a long one in
// Japanese. Prints the answers.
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
    desktop.ShowMessage(QStringLiteral(
        "/home/someone/data/sales.csv was not converted, because its result would replace "
        "/tmp/tabulon-results/quarterly-reports/north-west/2026-12/sales.csv, which is in the "
        "list."));
    desktop.ShowMessage(
        QStringLiteral(
            "/home/someone/first-long-folder-of-the-company-archive/"
            "second-long-folder-with-the-quarterly-reports-for-the-board/"
            "third-long-folder-holding-the-results-of-every-branch-office/"
            "north-west-region-sales-figures-2026-12-final-checked.csv could not be read."),
        QStringLiteral("Application Error"), tabulon::Desktop::Icon::Exclamation);
    desktop.ShowMessage(
        QString::fromUtf8("ファイル「/ホーム/データ/"
                          "二〇二六年十二月の売上報告書.csv」は一覧にあるファイルを置き換える"
                          "ことになるため変換されませんでした。別の出力フォルダーを選んでからもう一"
                          "度お試しください。"));
    std::printf("%s %s %s\n", yes ? "yes" : "no", qPrintable(extension), qPrintable(named));
    return 0;
}
