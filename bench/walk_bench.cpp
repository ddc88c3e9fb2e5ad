// Times what "add all files in folder" does to a large tree: the level-by-level walk, then the
// wildcard listing of every folder it found.
//   walk_bench [FOLDERS [FILES]]  generates FOLDERS folders (default 20000) of FILES files each
//                                 (default 10, eight of them *.csv) in a temporary folder
//   walk_bench --walk TREE        walks an existing tree as it is
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <string>

#include "folders/folder_queries.h"
#include "platform/qt_desktop.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Breadth first with 30 subfolders a folder, so 20,000 folders lie three levels deep.
void MakeTree(const std::string& root, long folders, int filesPerFolder) {
    constexpr int kFanOut = 30;
    std::deque<std::string> parents{root};
    long made = 0;
    while (made < folders) {
        const std::string parent = parents.front();
        parents.pop_front();
        for (int child = 0; child < kFanOut && made < folders; ++child, ++made) {
            const std::string folder = parent + "/d" + std::to_string(child);
            ::mkdir(folder.c_str(), 0755);
            for (int file = 0; file < filesPerFolder; ++file) {
                const std::string name =
                    folder + "/f" + std::to_string(file) + (file % 5 < 4 ? ".csv" : ".txt");
                ::close(::open(name.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
            }
            parents.push_back(folder);
        }
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const bool given = argc > 2 && std::string(argv[1]) == "--walk";
    std::string root;
    if (given) {
        root = argv[2];
    } else {
        const long folders = argc > 1 ? std::atol(argv[1]) : 20000;
        const int filesPerFolder = argc > 2 ? std::atoi(argv[2]) : 10;
        root = (std::filesystem::temp_directory_path() / "tabulon-walk-XXXXXX").string();
        if (::mkdtemp(root.data()) == nullptr) {
            std::perror("mkdtemp");
            return 1;
        }
        const auto start = Clock::now();
        MakeTree(root, folders, filesPerFolder);
        std::printf("tree: %ld folders, %ld files, made in %.2f s\n", folders,
                    folders * filesPerFolder, SecondsSince(start));
    }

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
    if (!given) {
        std::filesystem::remove_all(root);
    }
    return 0;
}
