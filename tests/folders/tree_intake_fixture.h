// Taking the files of a folder tree below a temporary root, as "Add All" and a drop do.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

#include "folders/folder_tree_intake.h"
#include "platform/error_report.h"
#include "support/file_tree.h"
#include "support/scripted_desktop.h"
#include "support/temporary_folder.h"

namespace tabulon::test {

// Where the intake's reports say they come from.
inline const QString kIntakeLocation =
    QStringLiteral("in Gridwend2021/08/31.Form1.PushButton4_Click ");

class FolderTreeIntakeTest : public ::testing::Test {
protected:
    // Takes the files below `folder` (relative to the root) that match `pattern`.
    std::vector<std::string> Take(const std::string& folder, const char* pattern,
                                  const std::function<void(const QString&)>& also = {}) {
        ErrorTrap trap(desktop_, kIntakeLocation);
        QStringList taken;
        TakeFilesInFolderTree(
            PathText(root_ / folder), QString::fromUtf8(pattern), trap, desktop_,
            [this] { desktop_.Yield(); },
            [&](const QString& path) {
                if (also) {
                    also(path);
                }
                taken.append(path);
            });
        return test::RelativeTo(root_.Path(), taken);
    }

    TemporaryFolder root_;
    ScriptedDesktop desktop_;
};

}  // namespace tabulon::test
