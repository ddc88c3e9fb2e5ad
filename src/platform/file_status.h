// What the file system tells about one path: its attribute bits, whether it is the root folder,
// and whether it is a regular file.
#pragma once

#include <QString>

namespace tabulon {

// Attribute bits with the meanings the folder rules were written for. System (4) never occurs
// on POSIX.
namespace attribute {
inline constexpr int kReadOnly = 1;  // the owner cannot write
inline constexpr int kHidden = 2;    // the name starts with "."
inline constexpr int kSystem = 4;
inline constexpr int kDirectory = 16;
inline constexpr int kArchive = 32;         // a regular file
inline constexpr int kReparsePoint = 1024;  // a symbolic link
}  // namespace attribute

// The attribute value of a file or folder, with or without a trailing separator. A symbolic link
// has the reparse-point bit together with the bits of what it leads to. Throws Failure.
int FileAttributes(const QString& path);

// True for the top of the folder tree. Throws Failure when the folder cannot be reached.
bool IsRootFolder(const QString& path);

// True when `path` opens, without read or write access, as a regular file (after following
// symbolic links). Never blocks on a FIFO and never fails.
bool OpensAsRegularFile(const QString& path);

}  // namespace tabulon
