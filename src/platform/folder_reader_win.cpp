#include <windows.h>

#include <cwchar>

#include "platform/failure.h"
#include "platform/folder_reader.h"
#include "platform/paths.h"
#include "platform/system_path.h"
#include "platform/wide_path.h"

namespace tabulon {
namespace {

bool IsDotOrDotDot(const wchar_t* name) {
    return std::wcscmp(name, L".") == 0 || std::wcscmp(name, L"..") == 0;
}

std::wstring WithSeparator(std::wstring folder) {
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') {
        folder += L'\\';
    }
    return folder;
}

}  // namespace

class FolderReader::Listing {
public:
    Listing(std::string path, std::wstring folder)
        : path_(std::move(path)), folder_(std::move(folder)) {
        // The large fetch asks for many entries a call; the basic level leaves out the short
        // 8.3 names, which cost a lookup each.
        find_ = ::FindFirstFileExW((folder_ + L"*").c_str(), FindExInfoBasic, &entry_,
                                   FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
        if (find_ == INVALID_HANDLE_VALUE) {
            const DWORD error = ::GetLastError();
            // A folder without even "." and "..", as a drive's top may be, is simply empty.
            if (error != ERROR_FILE_NOT_FOUND) {
                ThrowSystemError(static_cast<int>(error), path_);
            }
            ended_ = true;
        }
    }
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;
    ~Listing() {
        if (find_ != INVALID_HANDLE_VALUE) {
            ::FindClose(find_);
        }
    }

    // The next entry of any name, or nullptr at the end.
    const WIN32_FIND_DATAW* Read() {
        if (ended_) {
            return nullptr;
        }
        if (fresh_) {
            fresh_ = false;
            return &entry_;
        }
        if (::FindNextFileW(find_, &entry_) == 0) {
            const DWORD error = ::GetLastError();
            if (error != ERROR_NO_MORE_FILES) {
                ThrowSystemError(static_cast<int>(error), path_);
            }
            ended_ = true;
            return nullptr;
        }
        return &entry_;
    }

    const std::wstring& Folder() const { return folder_; }

private:
    std::string path_;
    std::wstring folder_;  // ends with a separator
    HANDLE find_ = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAW entry_{};
    bool fresh_ = true;  // entry_ holds the first entry, not read yet
    bool ended_ = false;
};

FolderReader::FolderReader(const QString& folder) {
    std::string path = SystemPath(folder).toStdString();
    const std::wstring bare = WidePath(SystemPath(WithoutTrailingSeparator(folder)).toStdString());
    const DWORD attributes = ::GetFileAttributesW(bare.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // A folder that is missing is a path that leads nowhere, as listing it would report.
        const DWORD error = ::GetLastError();
        ThrowSystemError(
            static_cast<int>(error == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : error), path);
    }
    // A file named as a folder is a path that leads nowhere, as on POSIX.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        ThrowSystemError(ERROR_PATH_NOT_FOUND, path);
    }
    const std::optional<FolderId> identity = IdentifyFile(path);
    if (!identity) {
        ThrowSystemError(static_cast<int>(::GetLastError()), path);
    }
    identity_ = *identity;
    listing_ = std::make_unique<Listing>(std::move(path), WithSeparator(bare));
}

FolderReader::~FolderReader() = default;

std::optional<FolderEntry> FolderReader::Next() {
    for (;;) {
        const WIN32_FIND_DATAW* entry = listing_->Read();
        if (entry == nullptr) {
            return std::nullopt;
        }
        if (IsDotOrDotDot(entry->cFileName)) {
            continue;
        }
        FolderEntry result;
        result.name = QString::fromWCharArray(entry->cFileName);
        // A link to a folder is marked as a folder too; opening it finds where it leads.
        if ((entry->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            if (const std::optional<FolderId> id =
                    IdentifyFile(Utf8(listing_->Folder() + entry->cFileName))) {
                result.isFolder = true;
                result.id = *id;
            }
        }
        return result;
    }
}

}  // namespace tabulon
