/*
 * Checks existence with stat on the system form of the path, turning down empty or invalid path
 * text before any system call.
 */
#include <sys/stat.h>

#include "platform/paths.h"
#include "platform/system_path.h"

namespace tabulon {

bool PathExists(const QString& path) {
    if (path.isEmpty() || !IsValidPathText(path)) {
        return false;
    }
    struct stat status {};
    return ::stat(SystemPath(path).constData(), &status) == 0;
}

}  // namespace tabulon
