#include <windows.h>

#include "platform/failure.h"
#include "platform/file_status.h"
#include "platform/native_file.h"
#include "platform/paths.h"
#include "platform/system_path.h"
#include "platform/wide_path.h"

namespace tabulon {
namespace {

// The attribute bits the folder rules were written for, as Windows keeps them.
constexpr DWORD kKnownAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                   FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY |
                                   FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT;

std::wstring WideSystemPath(const QString& path) {
    return WidePath(SystemPath(path).toStdString());
}

// `path` as given decides between a missing file and a missing folder: with a trailing
// separator it names a folder, and a missing folder is a path that leads nowhere.
DWORD AttributesOf(const QString& path) {
    const QString bare = WithoutTrailingSeparator(path);
    const DWORD attributes = ::GetFileAttributesW(WideSystemPath(bare).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND && bare.size() != path.size()) {
            error = ERROR_PATH_NOT_FOUND;
        }
        ThrowSystemError(static_cast<int>(error), SystemPath(path).toStdString());
    }
    return attributes;
}

std::wstring FullPath(const QString& path) {
    const std::wstring wide = WideSystemPath(path);
    std::wstring full(::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr), L'\0');
    full.resize(
        ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr));
    while (full.size() > 1 && (full.back() == L'\\' || full.back() == L'/')) {
        full.pop_back();
    }
    return full;
}

}  // namespace

int FileAttributes(const QString& path) {
    static_assert(attribute::kReadOnly == FILE_ATTRIBUTE_READONLY &&
                  attribute::kHidden == FILE_ATTRIBUTE_HIDDEN &&
                  attribute::kSystem == FILE_ATTRIBUTE_SYSTEM &&
                  attribute::kDirectory == FILE_ATTRIBUTE_DIRECTORY &&
                  attribute::kArchive == FILE_ATTRIBUTE_ARCHIVE &&
                  attribute::kReparsePoint == FILE_ATTRIBUTE_REPARSE_POINT);
    return static_cast<int>(AttributesOf(path) & kKnownAttributes);
}

// Only the top of a drive or share is its own parent.
bool IsRootFolder(const QString& path) {
    AttributesOf(path);
    return FullPath(path) == FullPath(JoinPath(path, QStringLiteral("..")));
}

bool OpensAsRegularFile(const QString& path) {
    if (!IsValidPathText(path)) {
        return false;
    }
    // Opened without access to its contents, so neither permissions nor sharing stand in the
    // way; a device such as NUL or COM1 opens too, but not as a file on a disk.
    const NativeFile file(::CreateFileW(
        WideSystemPath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    return file.IsOpen() && ::GetFileType(file.Get()) == FILE_TYPE_DISK &&
           ::GetFileInformationByHandle(file.Get(), &information) != 0 &&
           (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace tabulon
