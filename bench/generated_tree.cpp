/*
 * Builds or borrows the folder tree that a folder benchmark works on. The BenchTree constructor
 * either takes the path that follows the flag, or creates a fresh temporary folder with mkdtemp
 * and fills it through MakeTree. generated_ records which of the two happened, so the destructor
 * removes only a tree it made. Copying is deleted, so a generated tree is removed only once.
 */
#include "generated_tree.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>

namespace bench {
namespace {

void MakeTree(const std::string& root, long folders, int filesPerFolder, int textEvery) {
    constexpr int kFanOut = 30;
    // Parents form a queue, and each popped folder gets up to 30 children pushed at the back, so
    // the levels fill in order: 30 folders, then 900, then the rest. For example, 20,000 = 30 +
    // 900 + 19,070.
    std::deque<std::string> parents{root};
    long made = 0;
    while (made < folders) {
        const std::string parent = parents.front();
        parents.pop_front();
        for (int child = 0; child < kFanOut && made < folders; ++child, ++made) {
            const std::string folder = parent + "/d" + std::to_string(child);
            ::mkdir(folder.c_str(), 0755);
            for (int file = 0; file < filesPerFolder; ++file) {
                // With textEvery 5 and ten files, f4 and f9 end in .txt and the other eight end in
                // .csv.
                const bool text = textEvery > 0 && file % textEvery == textEvery - 1;
                const std::string name =
                    folder + "/f" + std::to_string(file) + (text ? ".txt" : ".csv");
                ::close(::open(name.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
            }
            parents.push_back(folder);
        }
    }
}

}  // namespace

BenchTree::BenchTree(int argc, char* argv[], int first, const char* flag, int textEvery) {
    if (argc > first + 1 && std::string(argv[first]) == flag) {
        path_ = argv[first + 1];
        return;
    }
    const long folders = argc > first ? std::atol(argv[first]) : 20000;
    const int filesPerFolder = argc > first + 1 ? std::atoi(argv[first + 1]) : 10;
    // mkdtemp replaces the trailing XXXXXX in place in path_'s own buffer.
    path_ = (std::filesystem::temp_directory_path() / "tabulon-bench-XXXXXX").string();
    if (::mkdtemp(path_.data()) == nullptr) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    generated_ = true;
    const auto start = std::chrono::steady_clock::now();
    MakeTree(path_, folders, filesPerFolder, textEvery);
    std::printf("tree: %ld folders, %ld files, made in %.2f s\n", folders, folders * filesPerFolder,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

BenchTree::~BenchTree() {
    if (generated_) {
        // A tree named on the command line is left where it is.
        std::filesystem::remove_all(path_);
    }
}

}  // namespace bench
