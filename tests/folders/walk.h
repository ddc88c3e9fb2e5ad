// Walking folders below a temporary root, and the example tree the walk's tests share.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "folders/folder_queries.h"
#include "support/file_tree.h"
#include "support/scripted_desktop.h"
#include "support/temporary_folder.h"

namespace tabulon::test {

// Where the walk's reports say they come from.
inline const QString kLocation =
    QStringLiteral("in Pellmark2021/08/31.AddFolder.GetSubDirectories2016 ");

// Walks `entries` (below `root`) and gives the list afterwards, relative to `root`.
inline std::vector<std::string> Walk(const TemporaryFolder& root,
                                     const std::vector<std::string>& entries,
                                     ScriptedDesktop& desktop) {
    QStringList folders;
    for (const std::string& entry : entries) {
        folders.append(PathText(root / entry));
    }
    GetSubDirectories2016(folders, true, desktop);
    return test::RelativeTo(root.Path(), folders);
}

inline std::vector<std::string> Walk(const TemporaryFolder& root,
                                     const std::vector<std::string>& entries) {
    ScriptedDesktop desktop;
    return Walk(root, entries, desktop);
}

// The example tree: A holds B and C; B holds D; C holds E.
inline void MakeExample(const TemporaryFolder& root) {
    test::MakeTree(root.Path(), {"A/B/D/", "A/C/E/"});
}

// Removes `path` and all below it, as another program would meanwhile.
inline void RemoveAll(const std::string& path) {
    std::error_code error;
    std::filesystem::remove_all(FileSystemPath(path), error);
    EXPECT_FALSE(error) << path << ": " << error.message();
}

// Runs `action` at the `yield`th yield, standing in for what happens meanwhile.
inline void AtYield(ScriptedDesktop& desktop, int yield, std::function<void()> action) {
    desktop.onYield = [&desktop, yield, action = std::move(action)] {
        if (desktop.yields == yield) {
            action();
        }
    };
}

// The walked list and the number of boxes shown, in one text a child process can hand back.
inline std::string Summary(const std::vector<std::string>& walked, const ScriptedDesktop& desktop) {
    std::string summary;
    for (const std::string& folder : walked) {
        summary += folder + " ";
    }
    return summary + std::to_string(desktop.boxes.size()) + " boxes";
}

}  // namespace tabulon::test
