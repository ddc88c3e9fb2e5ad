#include <windows.h>

#include "platform/file_identity.h"
#include "platform/native_file.h"
#include "platform/wide_path.h"

namespace tabulon {

std::optional<FileIdentity> IdentifyFile(const std::string& path) {
    if (path.empty()) {
        return std::nullopt;
    }
    // Opened without access to its contents, so neither permissions nor sharing stand in the way.
    const NativeFile file(::CreateFileW(
        WidePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!file.IsOpen() || ::GetFileInformationByHandle(file.Get(), &information) == 0) {
        return std::nullopt;
    }
    return FileIdentity{
        information.dwVolumeSerialNumber,
        (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
}

}  // namespace tabulon
