/*
 * Answers file-system questions for the code that adds files: folder and file tests that turn any
 * thrown failure into false, character checks on names, and a wildcard listing that fills a
 * 1-based FileNameArray, growing its storage in steps and trimming it to the count at the end.
 */
#include "folders/folder_queries.h"

#include <algorithm>
#include <exception>

#include "platform/failure.h"
#include "platform/file_status.h"
#include "platform/narrow_code_page.h"
#include "platform/paths.h"
#include "platform/wildcard_listing.h"

namespace tabulon {
namespace {

// The name array starts with room for 100 names and grows 50 at a time.
constexpr qsizetype kFirstUpperBound = 100;
constexpr qsizetype kGrowth = 50;

// Control characters and "?" cannot be part of a name that a path is built from safely.
bool IsUnsafeInName(QChar character) {
    const char16_t code = character.unicode();
    return code <= 0x1F || (code >= 0x7F && code <= 0x9F) || code == u'?';
}

}  // namespace

bool IsFolder(const QString& path) {
    try {
        // FileAttributes throws for a missing path, which reads as not a folder.
        return (FileAttributes(path) & attribute::kDirectory) != 0;
    } catch (const std::exception&) {
        return false;
    }
}

bool IsPlainFolder(const QString& path) {
    try {
        const int attributes = FileAttributes(path);
        return (attributes & attribute::kDirectory) != 0 &&
               (attributes & attribute::kReparsePoint) == 0;
    } catch (const std::exception&) {
        return false;
    }
}

bool IsExistingFile(const QString& path) { return IsNarrowText(path) && OpensAsRegularFile(path); }

bool MayShowUndecodedBytes(const QString& path) {
    if (!IsNarrowText(path)) {
        return true;
    }
    if (!path.contains(QChar::ReplacementCharacter)) {
        return false;
    }
    try {
        // The name exists as written, so the U+FFFD really is in it.
        FileAttributes(path);
        return false;
    } catch (const std::exception&) {
        return true;
    }
}

bool HasUnsafeChar(const QString& name) {
    return !IsNarrowText(name) || std::any_of(name.begin(), name.end(), IsUnsafeInName);
}

// Element 0 is unused, so three names give a size of 4 and an upper bound of 3.
int FileNameArray::UpperBound() const { return static_cast<int>(names_.size() - 1); }

const QString& FileNameArray::At(int index) const {
    // With names there is no element 0; without, element 0 is the only one.
    const int lowest = UpperBound() == 0 ? 0 : 1;
    if (index < lowest || index > UpperBound()) {
        throw Failure("Subscript out of range");
    }
    return names_.at(index);
}

FileNameArray ListFilesByPattern(const QString& folder, const QString& pattern) {
    const QString base = folder.endsWith(Separator()) ? folder : folder + Separator();
    FileNameArray result;
    QStringList& names = result.names_;
    // Slot 0 stays empty, hence one more than the first bound.
    names.resize(kFirstUpperBound + 1);
    qsizetype count = 0;
    for (const QString& name : ListMatchingFiles(base, pattern)) {
        if (!IsExistingFile(base + name)) {
            continue;
        }
        // The pre-increment skips slot 0; at the 101st name, the size of 101 grows to 151.
        if (++count == names.size()) {
            names.resize(names.size() + kGrowth);
        }
        names[count] = name;
    }
    // Trims the unused slots; with no match, only the empty element 0 remains.
    names.resize(count + 1);
    return result;
}

}  // namespace tabulon
