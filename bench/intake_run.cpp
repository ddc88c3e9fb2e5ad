// Times adding a whole folder tree to the list in the real window, through "Add All File(s) In
// Folder" or a drop of the folder on the list, and measures the longest wait of the event loop
// between two of its turns meanwhile:
//   intake_run add-all|drop [FOLDERS [FILES]]   a generated tree of FOLDERS folders (default
//                                               20000) with FILES *.csv files each (default 10)
//   intake_run add-all|drop --tree TREE         an existing tree
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <cstdio>
#include <string>

#include "generated_tree.h"
#include "measured_window.h"

namespace {

// Drags the folder over the list and drops it there, as a file manager does, then lets the
// window take it in.
void DropFolder(tabulon::FileListView& list, const QString& folder) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(folder)});
    const QPoint middle = list.viewport()->rect().center();
    QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &enter);
    QDropEvent drop(QPointF(middle), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &drop);
    QCoreApplication::processEvents();
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode != "add-all" && mode != "drop") {
        std::fprintf(stderr, "usage: intake_run add-all|drop [FOLDERS [FILES] | --tree TREE]\n");
        return 2;
    }
    bench::UseOffscreenWithoutDisplay();
    const bench::BenchTree tree(argc, argv, 2, "--tree", 0);

    QApplication application(argc, argv);
    bench::MeasuredWindow window;
    window.form.show();
    QCoreApplication::processEvents();
    auto& list = window.Get<tabulon::FileListView>("ListView1");
    const QString folder = QString::fromLocal8Bit(tree.Path().c_str());

    bench::MeasuringDesktop& desktop = window.desktop;
    desktop.Begin();
    if (mode == "add-all") {
        desktop.textAnswers.push_back(QStringLiteral("csv"));
        desktop.folderAnswers.push_back(folder);
        window.Get<QPushButton>("PushButton4").click();
    } else {
        DropFolder(list, folder);
    }
    std::printf(
        "%s: %d files listed in %.3f s\nlongest gap between event-loop turns: %.1f ms\n"
        "turns: %d\n",
        mode.c_str(), list.Count(), desktop.SecondsSinceBegin(), desktop.LongestGapMs(),
        desktop.Turns());
    return 0;
}
