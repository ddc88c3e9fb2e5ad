#include <aclapi.h>
#include <windows.h>
#include <winioctl.h>

#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/link_following.h"
#include "platform/native_file.h"
#include "platform/wide_path.h"

namespace tabulon {
namespace {

// Windows gives up after as many reparse points on the way to one file.
constexpr int kMostHops = 63;

[[noreturn]] void ThrowLastError(const std::string& path) {
    ThrowSystemError(static_cast<int>(::GetLastError()), path);
}

// The folder that holds `path`, with its trailing separator; empty for a bare name.
std::string FolderPart(const std::string& path) {
    const auto separator = path.find_last_of("/\\");
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

// The drive or share that `path` starts with: "C:", "\\server\share" or "\\?\Volume{...}".
std::string RootOf(const std::string& path) {
    if (path.size() >= 2 && path[1] == ':') {
        return path.substr(0, 2);
    }
    if (path.starts_with(R"(\\?\)")) {
        return path.substr(0, path.find('\\', 4));
    }
    if (path.starts_with(R"(\\)")) {
        const auto share = path.find('\\', 2);
        return share == std::string::npos ? path : path.substr(0, path.find('\\', share + 1));
    }
    return {};
}

NativeFile OpenItself(const std::wstring& path, DWORD access) {
    return NativeFile(::CreateFileW(
        path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

// Where a symbolic link or junction leads, as its reparse data says.
struct LinkContent {
    const char* kind;
    std::wstring name;  // the NT path, or with a relative link the path from the link's folder
    bool relative;
};

// The reparse data of a symbolic link or junction (REPARSE_DATA_BUFFER in the driver kit's
// ntifs.h): a tag, a length and a reserved word, then the offsets and lengths in bytes of the
// substitute and print names, for a symbolic link its flags, and the names.
constexpr std::size_t kNamesAt = 8;
constexpr std::size_t kSymbolicLinkFlagsAt = 16;
constexpr std::size_t kSymbolicLinkNamesAt = 20;
constexpr std::size_t kJunctionNamesAt = 16;

template <class Value>
Value ValueAt(const std::vector<char>& data, std::size_t at) {
    Value value{};
    std::memcpy(&value, data.data() + at, sizeof value);
    return value;
}

// What the link at `handle` says; nothing for a reparse point of another kind (a cloud
// placeholder, a deduplicated file), which is a file in its own right.
std::optional<LinkContent> ReadLink(HANDLE handle, const std::string& path) {
    std::vector<char> data(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
    DWORD size = 0;
    if (::DeviceIoControl(handle, FSCTL_GET_REPARSE_POINT, nullptr, 0, data.data(),
                          static_cast<DWORD>(data.size()), &size, nullptr) == 0) {
        ThrowLastError(path);
    }
    data.resize(size);
    if (data.size() < kSymbolicLinkNamesAt) {
        return std::nullopt;
    }
    const auto tag = ValueAt<ULONG>(data, 0);
    LinkContent content{};
    std::size_t namesAt = 0;
    if (tag == IO_REPARSE_TAG_SYMLINK) {
        content.kind = "symbolic link";
        content.relative =
            (ValueAt<ULONG>(data, kSymbolicLinkFlagsAt) & SYMLINK_FLAG_RELATIVE) != 0;
        namesAt = kSymbolicLinkNamesAt;
    } else if (tag == IO_REPARSE_TAG_MOUNT_POINT) {
        content.kind = "junction";
        namesAt = kJunctionNamesAt;
    } else {
        return std::nullopt;
    }
    const std::size_t offset = namesAt + ValueAt<USHORT>(data, kNamesAt);
    const std::size_t length = ValueAt<USHORT>(data, kNamesAt + 2);
    if (offset + length > data.size()) {
        throw Failure("Path/File access error");
    }
    content.name.resize(length / sizeof(wchar_t));
    std::memcpy(content.name.data(), data.data() + offset, content.name.size() * sizeof(wchar_t));
    return content;
}

// The path the link at `link` leads to, in the form the program's paths take.
std::string NextHop(const std::string& link, const LinkContent& content) {
    const std::wstring& name = content.name;
    if (content.relative) {
        const std::string relative = Utf8(name);
        return (name.starts_with(L'\\') ? RootOf(link) : FolderPart(link)) + relative;
    }
    // An NT path: "\??\C:\...", "\??\UNC\server\share\..." or another device's "\??\...".
    const std::wstring dosDevices = LR"(\??\)";
    if (!name.starts_with(dosDevices)) {
        return Utf8(LR"(\\?\GLOBALROOT)" + name);
    }
    const std::wstring rest = name.substr(dosDevices.size());
    if (rest.size() >= 2 && rest[1] == L':') {
        return Utf8(rest);
    }
    if (rest.starts_with(LR"(UNC\)")) {
        return Utf8(LR"(\\)" + rest.substr(4));
    }
    return Utf8(LR"(\\?\)" + rest);
}

// A security identifier copied out of the structure that held it.
std::vector<BYTE> CopyOfSid(PSID sid) {
    std::vector<BYTE> copy(::GetLengthSid(sid));
    ::CopySid(static_cast<DWORD>(copy.size()), copy.data(), sid);
    return copy;
}

std::vector<BYTE> TokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS wanted) {
    DWORD size = 0;
    ::GetTokenInformation(token, wanted, nullptr, 0, &size);
    std::vector<BYTE> information(size);
    if (::GetTokenInformation(token, wanted, information.data(), size, &size) == 0) {
        ThrowSystemError(static_cast<int>(::GetLastError()));
    }
    return information;
}

// The accounts whose links, and whose right to add files to a folder, are no one else's doing:
// the user, the owner the user's new files are given (the administrators, when elevated), the
// system and the administrators.
class TrustedAccounts {
public:
    TrustedAccounts() {
        HANDLE token = nullptr;
        if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token) == 0) {
            ThrowSystemError(static_cast<int>(::GetLastError()));
        }
        const NativeFile closing(token);
        std::vector<BYTE> user = TokenInformation(token, TokenUser);
        sids_.push_back(CopyOfSid(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid));
        std::vector<BYTE> owner = TokenInformation(token, TokenOwner);
        sids_.push_back(CopyOfSid(reinterpret_cast<TOKEN_OWNER*>(owner.data())->Owner));
        for (const WELL_KNOWN_SID_TYPE known : {WinLocalSystemSid, WinBuiltinAdministratorsSid}) {
            std::vector<BYTE> sid(SECURITY_MAX_SID_SIZE);
            DWORD size = static_cast<DWORD>(sid.size());
            if (::CreateWellKnownSid(known, nullptr, sid.data(), &size) != 0) {
                sids_.push_back(std::move(sid));
            }
        }
    }

    bool Contain(PSID sid) const {
        for (const std::vector<BYTE>& trusted : sids_) {
            if (::EqualSid(sid, const_cast<BYTE*>(trusted.data())) != 0) {
                return true;
            }
        }
        return false;
    }

private:
    std::vector<std::vector<BYTE>> sids_;
};

// The owner and, where asked for, the access list of an open file or folder.
class Security {
public:
    Security(HANDLE handle, SECURITY_INFORMATION wanted, const std::string& path) {
        const DWORD error = ::GetSecurityInfo(
            handle, SE_FILE_OBJECT, wanted, &owner_, nullptr,
            (wanted & DACL_SECURITY_INFORMATION) != 0 ? &access_ : nullptr, nullptr, &descriptor_);
        if (error != ERROR_SUCCESS) {
            ThrowSystemError(static_cast<int>(error), path);
        }
    }
    Security(const Security&) = delete;
    Security& operator=(const Security&) = delete;
    ~Security() { ::LocalFree(descriptor_); }

    PSID Owner() const { return owner_; }
    PACL Access() const { return access_; }

private:
    PSECURITY_DESCRIPTOR descriptor_ = nullptr;
    PSID owner_ = nullptr;
    PACL access_ = nullptr;
};

// Whether anyone but the trusted accounts and the folder's owner may add files to the folder,
// or folders, as which a link to a folder is added. Only allowing entries count: one that
// denies the right does not make the folder any safer to trust here.
bool OthersMayAddFiles(const Security& folder, const TrustedAccounts& trusted) {
    const PACL access = folder.Access();
    if (access == nullptr) {
        return true;  // no access list: everyone may do anything
    }
    GENERIC_MAPPING fileRights{FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE,
                               FILE_ALL_ACCESS};
    for (DWORD i = 0; i < access->AceCount; ++i) {
        void* entry = nullptr;
        if (::GetAce(access, i, &entry) == 0) {
            continue;
        }
        const auto* header = static_cast<const ACE_HEADER*>(entry);
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE ||
            (header->AceFlags & INHERIT_ONLY_ACE) != 0) {
            continue;
        }
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
        ACCESS_MASK rights = allowed->Mask;
        ::MapGenericMask(&rights, &fileRights);
        if ((rights & (FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY)) == 0) {
            continue;
        }
        const PSID sid = &allowed->SidStart;
        if (!trusted.Contain(sid) && ::EqualSid(sid, folder.Owner()) == 0 &&
            ::IsWellKnownSid(sid, WinCreatorOwnerSid) == 0 &&
            ::IsWellKnownSid(sid, WinCreatorOwnerRightsSid) == 0) {
            return true;
        }
    }
    return false;
}

// The rule of the Linux kernel for links in folders open to all, in Windows' terms. `link` is
// open with the right to read its owner, or is null when that right was not given: then the
// owner counts as someone else.
bool MayFollow(const std::string& path, HANDLE link, const TrustedAccounts& trusted) {
    std::optional<Security> linkSecurity;
    if (link != nullptr) {
        linkSecurity.emplace(link, OWNER_SECURITY_INFORMATION, path);
        if (trusted.Contain(linkSecurity->Owner())) {
            return true;
        }
    }
    const std::string folderPart = FolderPart(path);
    const NativeFile folderFile(
        ::CreateFileW(WidePath(folderPart.empty() ? "." : folderPart).c_str(), READ_CONTROL,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!folderFile.IsOpen()) {
        ThrowLastError(path);
    }
    const Security folder(folderFile.Get(), OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                          path);
    if (linkSecurity && ::EqualSid(linkSecurity->Owner(), folder.Owner()) != 0) {
        return true;
    }
    return !OthersMayAddFiles(folder, trusted);
}

}  // namespace

std::string FollowTrustedLinks(const std::string& path) {
    // Links that lead nowhere are replaced themselves: nothing is written through them, so
    // whoever made them does not matter.
    const DWORD first = ::GetFileAttributesW(WidePath(path).c_str());
    if (first == INVALID_FILE_ATTRIBUTES || (first & FILE_ATTRIBUTE_REPARSE_POINT) == 0 ||
        !NativeFile(::CreateFileW(WidePath(path).c_str(), 0,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr))
             .IsOpen()) {
        return path;
    }
    std::optional<TrustedAccounts> trusted;
    std::string hop = path;
    for (int hops = 0; hops <= kMostHops; ++hops) {
        const std::wstring wide = WidePath(hop);
        const DWORD attributes = ::GetFileAttributesW(wide.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            return path;  // changed since: as if it led nowhere
        }
        if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
            return hop;
        }
        // The owner of a link is read with the right to read its security, which another's
        // link may withhold.
        NativeFile link = OpenItself(wide, READ_CONTROL | FILE_READ_ATTRIBUTES);
        const bool ownerKnown = link.IsOpen();
        if (!ownerKnown) {
            link = OpenItself(wide, FILE_READ_ATTRIBUTES);
        }
        if (!link.IsOpen()) {
            ThrowLastError(hop);
        }
        const std::optional<LinkContent> content = ReadLink(link.Get(), hop);
        if (!content) {
            return hop;
        }
        if (!trusted) {
            trusted.emplace();
        }
        if (!MayFollow(hop, ownerKnown ? link.Get() : nullptr, *trusted)) {
            throw UntrustedLink(hop, content->kind);
        }
        hop = NextHop(hop, *content);
    }
    return path;
}

}  // namespace tabulon
