#include <windows.h>

#include <algorithm>
#include <string>

#include "platform/failure.h"
#include "platform/file_access.h"
#include "platform/link_following.h"
#include "platform/wide_path.h"

namespace tabulon {

bool NativeFile::Close() { return handle_ == kNone || ::CloseHandle(Take()) != 0; }

namespace file_access {
namespace {

[[noreturn]] void ThrowLastError(const std::string& path) {
    ThrowSystemError(static_cast<int>(::GetLastError()), path);
}

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

OpenedForReading OpenForReading(const std::string& path) {
    const std::wstring wide = WidePath(path);
    // Others may go on reading, writing, renaming or deleting it meanwhile, as on POSIX.
    OpenedForReading opened{NativeFile(::CreateFileW(
        wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr))};
    if (!opened.file.IsOpen()) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_ACCESS_DENIED && IsFolder(wide)) {
            throw Failure("Path/File access error");
        }
        ThrowSystemError(static_cast<int>(error), path);
    }
    // A console, pipe or other device is no file to read whole.
    if (::GetFileType(opened.file.Get()) != FILE_TYPE_DISK) {
        throw Failure("Path/File access error");
    }
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(opened.file.Get(), &size) == 0) {
        ThrowLastError(path);
    }
    opened.size = static_cast<std::uint64_t>(size.QuadPart);
    return opened;
}

std::size_t ReadSome(NativeFileHandle file, char* into, std::size_t size, const std::string& path) {
    DWORD got = 0;
    if (::ReadFile(file, into, static_cast<DWORD>(std::min(size, kLargestTransfer)), &got,
                   nullptr) == 0) {
        ThrowLastError(path);
    }
    return got;
}

std::size_t WriteSomeAt(NativeFileHandle file, std::uint64_t offset, std::string_view bytes,
                        const std::string& path) {
    // The offset goes with each write, so threads need not share a file position.
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD put = 0;
    if (::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, &at) == 0) {
        ThrowLastError(path);
    }
    return put;
}

Replacement::Replacement(const std::string& path) : target_(FollowTrustedLinks(path)) {
    const std::wstring target = WidePath(target_);
    DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        if (::GetLastError() != ERROR_FILE_NOT_FOUND) {
            ThrowLastError(target_);
        }
        attributes = FILE_ATTRIBUTE_NORMAL;
    } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        throw Failure("Path/File access error");
    } else if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        // A read-only file is a request not to overwrite it, which the move alone would ignore.
        ThrowSystemError(ERROR_ACCESS_DENIED, target_);
    }
    // The new file carries the attributes the replaced one had (hidden, system, archive).
    const DWORD kept = attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                     FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    for (unsigned attempt = 0;; ++attempt) {
        std::string candidate = TemporaryNameBeside(target_, ::GetCurrentProcessId(), attempt);
        file_ = NativeFile(::CreateFileW(WidePath(candidate).c_str(), GENERIC_WRITE,
                                         FILE_SHARE_READ, nullptr, CREATE_NEW,
                                         kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file_.IsOpen()) {
            temporary_ = std::move(candidate);
            return;
        }
        if (::GetLastError() != ERROR_FILE_EXISTS || attempt >= 100) {
            ThrowLastError(target_);
        }
    }
}

Replacement::~Replacement() {
    if (!temporary_.empty()) {
        // Windows deletes no file that is open.
        file_.Close();
        ::DeleteFileW(WidePath(temporary_).c_str());
    }
}

// Taking the room is one quick step on NTFS, which does not zero it; a disk too full fails here,
// before the work starts. A file system that cannot take room ahead finds it as the writes go.
void Replacement::Reserve(std::uint64_t size, Pacer&) {
    FILE_ALLOCATION_INFO room{};
    room.AllocationSize.QuadPart = static_cast<LONGLONG>(size);
    if (::SetFileInformationByHandle(file_.Get(), FileAllocationInfo, &room, sizeof room) == 0) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) {
            ThrowSystemError(static_cast<int>(error), target_);
        }
    }
}

// MoveFileExW, not ReplaceFileW: when ReplaceFileW cannot move the new file in, it may leave
// the target gone, while a failed move leaves it as it was. Write-through returns only once
// the move is on the disk.
void Replacement::Commit() {
    if (!file_.Close()) {
        ThrowLastError(target_);
    }
    if (::MoveFileExW(WidePath(temporary_).c_str(), WidePath(target_).c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
        ThrowLastError(target_);
    }
    temporary_.clear();
}

}  // namespace file_access
}  // namespace tabulon
