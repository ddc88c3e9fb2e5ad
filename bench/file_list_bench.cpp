// How the FileList copes with 100,000 items in a shown list view:
//   file_list_bench [ITEMS]
// Appends them one by one, lets the view lay them out, looks up the last one and clears.
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "filelist/file_list_view.h"

namespace {

using Clock = std::chrono::steady_clock;

// The result is a double, so steps shorter than a millisecond still show as fractions.
// steady_clock ignores changes to the wall clock.
double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char* argv[]) {
    // This runs before the QApplication is made, so the offscreen platform is chosen only when
    // neither a platform nor an X display is set.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication application(argc, argv);
    // With no argument there are 100,000 items, and "5000" gives 5,000. atoi returns 0 for text
    // that is not a number.
    const int items = argc > 1 ? std::atoi(argv[1]) : 100000;
    tabulon::FileListView list;
    list.AddColumn(QStringLiteral("Text/CSV File(s)"));
    list.resize(520, 169);
    list.show();
    QCoreApplication::processEvents();

    auto start = Clock::now();
    for (int i = 0; i < items; ++i) {
        // i / 100 makes 100 consecutive files share a folder. For example, i = 12345 gives
        // folder-123/file-12345.csv.
        list.Append(
            QStringLiteral("/home/ann/data/2021/folder-%1/file-%2.csv").arg(i / 100).arg(i));
    }
    // The clock is read before any events run, so the layout cost falls in the next measurement.
    const double appended = MillisecondsSince(start);
    start = Clock::now();
    // The first pass lays out the appended rows. Scrolling then reaches the last rows, and the
    // second pass paints them.
    QCoreApplication::processEvents();
    list.scrollToBottom();
    QCoreApplication::processEvents();
    const double laidOut = MillisecondsSince(start);

    start = Clock::now();
    const bool found = list.IsPathListed(list.ItemText(items));
    const double lookedUp = MillisecondsSince(start);

    list.SelectItem(items / 2);
    start = Clock::now();
    list.RemoveSelected();
    QCoreApplication::processEvents();
    const double removed = MillisecondsSince(start);

    start = Clock::now();
    list.Clear();
    QCoreApplication::processEvents();
    const double cleared = MillisecondsSince(start);

    std::printf(
        "%d items: append one by one %.1f ms, lay out and scroll %.1f ms, "
        "IsPathListed of the last %.1f ms (%s), remove one %.1f ms, clear %.1f ms\n",
        items, appended, laidOut, lookedUp, found ? "found" : "missing", removed, cleared);
    // The exit status is 0 only if the path was found and the clear left no items.
    return list.Count() == 0 && found ? 0 : 1;
}
