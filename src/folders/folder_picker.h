// The folder dialog that the output-folder button and "Add All File(s) In Folder" share.
#pragma once

#include <QString>

#include "platform/desktop.h"

namespace tabulon {

// Lets the user choose a folder, starting at `initialFolder` (the dialog's own default when that
// is empty or gone). Gives the folder without a trailing separator, except at the root, or the
// empty text on Cancel.
QString PickFolder(Desktop& desktop, const QString& prompt, const QString& initialFolder);

}  // namespace tabulon
