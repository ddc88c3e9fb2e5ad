#include "generated_tree.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <filesystem>

namespace bench {

void MakeTree(const std::string& root, long folders, int filesPerFolder, int textEvery) {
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
                const bool text = textEvery > 0 && file % textEvery == textEvery - 1;
                const std::string name =
                    folder + "/f" + std::to_string(file) + (text ? ".txt" : ".csv");
                ::close(::open(name.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
            }
            parents.push_back(folder);
        }
    }
}

std::string MakeScratchFolder(const char* prefix) {
    std::string folder =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (::mkdtemp(folder.data()) == nullptr) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    return folder;
}

}  // namespace bench
