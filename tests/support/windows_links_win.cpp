/*
 * Makes symbolic links, junctions, foreign owners and widened access lists for tests, reporting
 * failure as text instead of throwing. Item holds a handle on the item itself rather than on what
 * a link points to, and serves the junction, owner and access-list makers; Wide converts the
 * program's UTF-8 paths and WellKnownSid builds group identities.
 */
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <aclapi.h>
#include <windows.h>
#include <winioctl.h>

#include <cstring>
#include <vector>

#include "support/windows_files.h"
#include "support/windows_links.h"

namespace tabulon::test {
namespace {

// Must run straight after the failing call, before the thread's last error changes.
std::string Why(const char* call) {
    return std::string(call) + " failed with error " + std::to_string(::GetLastError());
}

// An open handle of the item itself, closed when it goes.
class Item {
public:
    // Opening the reparse point keeps a link or junction itself in hand; backup semantics let a
    // folder be opened, and sharing every mode blocks no other handle. A failed open leaves
    // INVALID_HANDLE_VALUE, which IsOpen tests.
    Item(const std::string& path, DWORD access)
        : handle_(::CreateFileW(
              PrefixedPath(path).c_str(), access,
              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
              FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr)) {}
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;
    ~Item() {
        if (IsOpen()) {
            ::CloseHandle(handle_);
        }
    }

    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_;
};

std::wstring Wide(const std::string& text) {
    // UTF-8 never takes more UTF-16 units than it has bytes, so text.size() is room enough; the
    // string is then cut to the count actually written.
    std::wstring wide(text.size(), L'\0');
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                             wide.data(), static_cast<int>(wide.size()));
    wide.resize(static_cast<std::size_t>(length));
    return wide;
}

std::vector<BYTE> WellKnownSid(WELL_KNOWN_SID_TYPE type) {
    // SECURITY_MAX_SID_SIZE fits any identity; bytes past the identity stay zero.
    std::vector<BYTE> sid(SECURITY_MAX_SID_SIZE);
    DWORD size = static_cast<DWORD>(sid.size());
    ::CreateWellKnownSid(type, nullptr, sid.data(), &size);
    return sid;
}

bool EnableRestorePrivilege() {
    HANDLE token = nullptr;
    if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, &token) == 0) {
        return false;
    }
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    // AdjustTokenPrivileges can succeed while granting nothing, leaving ERROR_NOT_ALL_ASSIGNED as
    // the last error, so that is checked too.
    const bool enabled =
        ::LookupPrivilegeValueW(nullptr, L"SeRestorePrivilege", &privileges.Privileges[0].Luid) !=
            0 &&
        ::AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) != 0 &&
        ::GetLastError() == ERROR_SUCCESS;
    ::CloseHandle(token);
    return enabled;
}

}  // namespace

std::string MakeSymbolicLink(const std::string& link, const std::string& target) {
    // Developer mode lets anyone make links with this flag; older systems refuse the flag.
    constexpr DWORD kUnprivileged = 0x2;
    const std::wstring wideLink = Wide(link);
    const std::wstring wideTarget = Wide(target);
    // Tries the developer-mode flag first, then a plain call that only administrators pass; only
    // both failing is an error.
    if (::CreateSymbolicLinkW(wideLink.c_str(), wideTarget.c_str(), kUnprivileged) == 0 &&
        ::CreateSymbolicLinkW(wideLink.c_str(), wideTarget.c_str(), 0) == 0) {
        return Why("CreateSymbolicLinkW");
    }
    // A reported success may still leave no reparse point, so the link's attributes are read back
    // to confirm it.
    const DWORD attributes = ::GetFileAttributesW(wideLink.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        return "CreateSymbolicLinkW made no link";
    }
    return "";
}

std::string MakeJunction(const std::string& link, const std::string& target) {
    if (::CreateDirectoryW(PrefixedPath(link).c_str(), nullptr) == 0) {
        return Why("CreateDirectoryW");
    }
    const Item folder(link, GENERIC_WRITE);
    if (!folder.IsOpen()) {
        return Why("CreateFileW");
    }
    // REPARSE_DATA_BUFFER for a mount point: tag, data length, reserved; the offsets and
    // lengths of the substitute and print names; both names, each ending in a NUL.
    const std::wstring substitute = LR"(\??\)" + Wide(target);
    const std::wstring print = Wide(target);
    const auto substituteBytes = static_cast<USHORT>(substitute.size() * sizeof(wchar_t));
    const auto printBytes = static_cast<USHORT>(print.size() * sizeof(wchar_t));
    // Offsets count from the start of the name buffer: the substitute at 0, the print name just
    // past the substitute and its two-byte NUL.
    const USHORT names[4] = {0, substituteBytes, static_cast<USHORT>(substituteBytes + 2),
                             printBytes};
    const auto dataLength =
        static_cast<USHORT>(sizeof names + substituteBytes + 2 + printBytes + 2);
    // The 8-byte header comes before the counted data, making 44 bytes in that example; the zero
    // fill supplies both NULs.
    std::vector<char> data(8 + dataLength, '\0');
    const ULONG tag = IO_REPARSE_TAG_MOUNT_POINT;
    std::memcpy(data.data(), &tag, sizeof tag);
    std::memcpy(data.data() + 4, &dataLength, sizeof dataLength);
    std::memcpy(data.data() + 8, names, sizeof names);
    std::memcpy(data.data() + 16, substitute.data(), substituteBytes);
    std::memcpy(data.data() + 16 + substituteBytes + 2, print.data(), printBytes);
    DWORD returned = 0;
    if (::DeviceIoControl(folder.Get(), FSCTL_SET_REPARSE_POINT, data.data(),
                          static_cast<DWORD>(data.size()), nullptr, 0, &returned, nullptr) == 0) {
        return Why("FSCTL_SET_REPARSE_POINT");
    }
    return "";
}

std::string GiveToGuests(const std::string& path) {
    if (!EnableRestorePrivilege()) {
        return "the right to restore files (SeRestorePrivilege) could not be taken";
    }
    // With the reparse point opened, a link itself gets the new owner, not its target.
    const Item item(path, WRITE_OWNER);
    if (!item.IsOpen()) {
        return Why("CreateFileW");
    }
    std::vector<BYTE> guests = WellKnownSid(WinBuiltinGuestsSid);
    const DWORD error = ::SetSecurityInfo(item.Get(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION,
                                          guests.data(), nullptr, nullptr, nullptr);
    // SetSecurityInfo returns its error code rather than setting the last error, so Why does not
    // apply here.
    return error == ERROR_SUCCESS ? ""
                                  : "SetSecurityInfo failed with error " + std::to_string(error);
}

std::string OpenToEveryone(const std::string& folder) {
    const Item item(folder, READ_CONTROL | WRITE_DAC);
    if (!item.IsOpen()) {
        return Why("CreateFileW");
    }
    PACL access = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // access points into descriptor, so only descriptor is freed afterwards; a failure here skips
    // the later steps.
    DWORD error = ::GetSecurityInfo(item.Get(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                    nullptr, &access, nullptr, &descriptor);
    std::vector<BYTE> everyone = WellKnownSid(WinWorldSid);
    EXPLICIT_ACCESSW entry{};
    // Only adding files and subfolders is granted, and NO_INHERITANCE keeps the grant off what
    // lies inside the folder.
    entry.grfAccessPermissions = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY;
    entry.grfAccessMode = GRANT_ACCESS;
    entry.grfInheritance = NO_INHERITANCE;
    entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    entry.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    entry.Trustee.ptstrName = reinterpret_cast<LPWSTR>(everyone.data());
    PACL widened = nullptr;
    // SetEntriesInAclW merges the entry into a new list, widened; freeing it while still null
    // after an earlier failure is harmless.
    if (error == ERROR_SUCCESS) {
        error = ::SetEntriesInAclW(1, &entry, access, &widened);
    }
    if (error == ERROR_SUCCESS) {
        error = ::SetSecurityInfo(item.Get(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                  nullptr, widened, nullptr);
    }
    ::LocalFree(widened);
    ::LocalFree(descriptor);
    return error == ERROR_SUCCESS
               ? ""
               : "setting the access list failed with error " + std::to_string(error);
}

}  // namespace tabulon::test
