// Times what "add all files in folder" does to a large tree: the level-by-level walk, then the
// wildcard listing of every folder it found.
//   walk_bench [FOLDERS [FILES]]  generates FOLDERS folders (default 20000) of FILES files each
//                                 (default 10, eight of them *.csv) in a temporary folder
//   walk_bench --walk TREE        walks an existing tree as it is

#include <QCoreApplication>
#include <QFile>
#include <chrono>
#include <cstdio>
#include <string>

#include "folders/folder_queries.h"
#include "generated_tree.h"
#include "platform/qt_desktop.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const bench::BenchTree tree(argc, argv, 1, "--walk", 5);
    const std::string& root = tree.Path();

    tabulon::QtDesktop desktop;
    for (int run = 1; run <= 3; ++run) {
        const auto start = Clock::now();
        QStringList list{QFile::decodeName(QByteArray::fromStdString(root + "/"))};
        tabulon::GetSubDirectories2016(list, true, desktop);
        const double walked = SecondsSince(start);
        long files = 0;
        for (const QString& folder : list) {
            files += tabulon::ListFilesByPattern(folder.chopped(1), QStringLiteral("*.csv"))
                         .UpperBound();
        }
        std::printf(
            "run %d: walk %lld folders in %.3f s; list %ld *.csv files in %.3f s; "
            "total %.3f s\n",
            run, static_cast<long long>(list.size()), walked, files, SecondsSince(start) - walked,
            SecondsSince(start));
    }
    return 0;
}
