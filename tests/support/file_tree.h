// Fixture trees written in a few words, and the path texts the Qt-side code takes.
#pragma once

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tabulon::test {

// Creates each entry below `root` with the folders above it: "A/B/" is a folder, "A/x.csv" an
// empty file.
void MakeTree(const std::string& root, std::initializer_list<std::string_view> entries);

// The text for a file system path given as bytes.
QString PathText(const std::string& path);

// The path text of the system's own form for a POSIX path given as UTF-8: on Windows the same
// path on drive C, with backslashes. Examples written once then hold on either system.
QString NativePathText(std::string_view posixPath);

// `paths` with the leading `root` and separator cut off, as bytes with "/" separators, so
// expectations stay short and the same on every system, and failures print readably.
std::vector<std::string> RelativeTo(const std::string& root, const QStringList& paths);

// The entry names of `folder` in the file system's own order.
std::vector<std::string> ListingOrder(const std::string& folder);

}  // namespace tabulon::test
