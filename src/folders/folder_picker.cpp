/*
 * Passes the folder dialog's answer through WithoutTrailingSeparator; nothing else is checked
 * here.
 */
#include "folders/folder_picker.h"

#include "platform/paths.h"

namespace tabulon {

QString PickFolder(Desktop& desktop, const QString& prompt, const QString& initialFolder) {
    return WithoutTrailingSeparator(desktop.ChooseFolder(prompt, initialFolder));
}

}  // namespace tabulon
