#include <windows.h>

#include "platform/paths.h"
#include "platform/system_path.h"
#include "platform/wide_path.h"

namespace tabulon {

// Through the wide call, so a name in any script and a path of any length are looked at.
bool PathExists(const QString& path) {
    if (path.isEmpty() || !IsValidPathText(path)) {
        return false;
    }
    WIN32_FILE_ATTRIBUTE_DATA data{};
    return ::GetFileAttributesExW(WidePath(SystemPath(path).toStdString()).c_str(),
                                  GetFileExInfoStandard, &data) != 0;
}

}  // namespace tabulon
