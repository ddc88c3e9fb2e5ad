/*
 * Matches file names against wildcard patterns and lists the files of a folder that match.
 * MatchesWildcard tries the pattern as it stands and, for a pattern ending in ".*", once more
 * without that ending. ListMatchingFiles reads the folder through FolderReader and keeps entries
 * that are not folders, whose names decode and match.
 */
#include "platform/wildcard_listing.h"

#include "platform/folder_reader.h"

namespace tabulon {
namespace {

bool SameLetter(QChar a, QChar b) { return a == b || a.toCaseFolded() == b.toCaseFolded(); }

// Greedy matching that backs up to the last "*" on a mismatch: linear for the usual patterns,
// never worse than name length times pattern length.
bool MatchesPlainWildcard(QStringView name, QStringView pattern) {
    qsizetype n = 0;
    qsizetype p = 0;
    qsizetype starAt = -1;
    qsizetype resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size() && (pattern[p] == u'?' || SameLetter(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (starAt >= 0) {
            // On a mismatch after a "*", the star takes one more name character and matching
            // resumes just past it. For "*b" against "ab", the match fails at 'a' and then resumes
            // at 'b'.
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    // Stars left at the end of the pattern match the empty rest, so "a*" matches "a".
    while (p < pattern.size() && pattern[p] == u'*') {
        ++p;
    }
    return p == pattern.size();
}

}  // namespace

bool MatchesWildcard(QStringView name, QStringView pattern) {
    if (MatchesPlainWildcard(name, pattern)) {
        return true;
    }
    return pattern.endsWith(u".*") && MatchesPlainWildcard(name, pattern.chopped(2));
}

QStringList ListMatchingFiles(const QString& folder, const QString& pattern) {
    QStringList names;
    FolderReader reader(folder);
    while (std::optional<FolderEntry> entry = reader.Next()) {
        if (!entry->isFolder && entry->nameDecodes && MatchesWildcard(entry->name, pattern)) {
            names.append(entry->name);
        }
    }
    return names;
}

}  // namespace tabulon
