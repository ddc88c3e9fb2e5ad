/*
 * Turns a Windows error code into the short description the error report shows, and throws it as
 * Failure. Common codes map to the same fixed phrases the POSIX side uses. Any other code gets the
 * system's own message, trimmed and converted to UTF-8, or "Error" and the number when the system
 * has no message for it.
 */
#include <windows.h>

#include <string>

#include "platform/failure.h"
#include "platform/wide_path.h"

namespace tabulon {
namespace {

// The system's own words for an error without plainer ones.
std::string SystemText(DWORD error) {
    wchar_t* text = nullptr;
    // The system allocates the buffer and writes its address into `text`, which is why the
    // pointer's address is passed. Language 0 lets the system choose, and inserts are left as
    // written because no arguments are passed.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0) {
        return "Error " + std::to_string(error);
    }
    // The message is copied out before LocalFree releases the system's buffer.
    std::wstring message(text, length);
    ::LocalFree(text);
    // System messages end in a period and a line break, so "Text.\r\n" becomes "Text" and matches
    // the fixed phrases.
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L' ' || message.back() == L'.')) {
        message.pop_back();
    }
    return Utf8(message);
}

// Windows itself tells a missing file from a missing folder.
std::string Describe(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
            return "File not found";
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
        case ERROR_DIRECTORY:
        case ERROR_CANT_RESOLVE_FILENAME:
            return "Path not found";
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
        case ERROR_NETWORK_ACCESS_DENIED:
        case ERROR_USER_MAPPED_FILE:
            return "Permission denied";
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
        case ERROR_FILE_TOO_LARGE:
            return "Disk full";
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
        case ERROR_COMMITMENT_LIMIT:
            return "Out of memory";
        case ERROR_INVALID_NAME:
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_BAD_PATHNAME:
            return "Bad file name or number";
        case ERROR_TOO_MANY_OPEN_FILES:
            return "Too many files";
        case ERROR_CRC:
        case ERROR_READ_FAULT:
        case ERROR_WRITE_FAULT:
        case ERROR_GEN_FAILURE:
        case ERROR_IO_DEVICE:
        case ERROR_NOT_READY:
        case ERROR_SECTOR_NOT_FOUND:
            return "Device I/O error";
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return "File already exists";
        default:
            return SystemText(error);
    }
}

}  // namespace

void ThrowSystemError(int error, const std::string&) {
    // The GetLastError value arrives through the int of the shared declaration and is turned back
    // into a DWORD.
    throw Failure(Describe(static_cast<DWORD>(error)));
}

}  // namespace tabulon
