// Times opening the preview of each file given, as the list's "Preview…" opens it: from asking
// for it to the first painted grid, with a new window each time. Prints, per file and reading
// mode, the first run's time, the median and the slowest, in milliseconds.
//   preview_open RUNS FILE...
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "measured_window.h"
#include "preview/preview_window.h"

namespace {

// Notes the first paint of the widget it watches.
class PaintWatch : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        painted = painted || event->type() == QEvent::Paint;
        return QObject::eventFilter(watched, event);
    }
};

double OpenOnce(const QString& path, const tabulon::ReadingOptions& reading) {
    QElapsedTimer timer;
    timer.start();
    tabulon::PreviewWindow window;
    window.Preview(path, reading, QByteArrayLiteral(","));
    PaintWatch watch;
    // The grids sit side by side; the result is laid out and painted last.
    const QList<QTableView*> grids = window.findChildren<QTableView*>();
    grids.last()->viewport()->installEventFilter(&watch);
    window.show();
    while (!watch.painted) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // The paint event that was seen has been handled once the loop returns.
    QApplication::processEvents();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: preview_open RUNS FILE...\n");
        return 2;
    }
    bench::UseOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    const int runs = std::max(1, std::atoi(argv[1]));
    std::printf("%-24s %-9s %9s %9s %9s\n", "file", "mode", "first ms", "median ms", "max ms");
    for (int file = 2; file < argc; ++file) {
        const QString path = QString::fromLocal8Bit(argv[file]);
        for (const bool standardCsv : {false, true}) {
            std::vector<double> times;
            times.reserve(static_cast<std::size_t>(runs));
            for (int run = 0; run < runs; ++run) {
                times.push_back(OpenOnce(path, {tabulon::InputSeparator::Comma, standardCsv}));
            }
            const double first = times.front();
            std::sort(times.begin(), times.end());
            std::printf("%-24s %-9s %9.1f %9.1f %9.1f\n",
                        QFileInfo(path).fileName().toLocal8Bit().constData(),
                        standardCsv ? "standard" : "plain", first, times[times.size() / 2],
                        times.back());
        }
    }
    return 0;
}
