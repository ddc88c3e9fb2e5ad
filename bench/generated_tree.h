// The folder tree a folder benchmark works on: one the caller names, or one generated breadth
// first with 30 subfolders a folder (so 20,000 folders lie three levels deep) and removed again.
#pragma once

#include <string>

namespace bench {

class BenchTree {
public:
    // Reads the arguments from `first` on: `flag` TREE names an existing tree; otherwise
    // [FOLDERS [FILES]] generate FOLDERS folders (default 20,000) of FILES empty files each
    // (default 10), named f0.csv, f1.csv, ..., every `textEvery`th ending in .txt (0: none).
    BenchTree(int argc, char* argv[], int first, const char* flag, int textEvery);
    BenchTree(const BenchTree&) = delete;
    BenchTree& operator=(const BenchTree&) = delete;
    ~BenchTree();

    const std::string& Path() const { return path_; }

private:
    std::string path_;
    bool generated_ = false;
};

}  // namespace bench
