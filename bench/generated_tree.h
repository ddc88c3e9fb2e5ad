// A generated folder tree for the folder benchmarks: breadth first, 30 subfolders a folder, so
// 20,000 folders lie three levels deep.
#pragma once

#include <string>

namespace bench {

// Makes `folders` folders below `root` with `filesPerFolder` empty files each, named f0.csv,
// f1.csv, ...; every `textEvery`th file of a folder ends in .txt instead (0: none does).
void MakeTree(const std::string& root, long folders, int filesPerFolder, int textEvery);

// A fresh folder below the system's temporary folder; exits the program when none can be made.
std::string MakeScratchFolder(const char* prefix);

}  // namespace bench
