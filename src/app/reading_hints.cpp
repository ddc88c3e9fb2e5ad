/*
 * Collects the files a run found odd by the plain reading rules and words them once the run is
 * over. Note keeps a file only when its facts differ from a default ReadingFacts, in the order
 * noted. BoxText writes a heading, up to kFilesInBox files with what was seen in each, a count of
 * the rest, and advice on the standard CSV mode. Lines gives one line per noted file for the
 * command line, pointing to --standard-csv instead.
 */
#include "app/reading_hints.h"

#include <algorithm>

namespace tabulon {
namespace {

QString WhatWasSeen(const ReadingFacts& facts) {
    const QString quoted = QStringLiteral("quoted fields hold separators or line breaks");
    const QString unequal = QStringLiteral("rows have different numbers of fields");
    if (facts.quotedSeparators && facts.unequalFieldCounts) {
        return quoted + QStringLiteral(", and ") + unequal;
    }
    // With one flag set, its own text is used; any case where quotedSeparators is false gets the
    // unequal-counts text.
    return facts.quotedSeparators ? quoted : unequal;
}

}  // namespace

void ReadingHints::Note(const QString& file, const ReadingFacts& facts) {
    // A file read without remark is not kept, so IsEmpty stays true and no box opens after a clean
    // run.
    if (facts != ReadingFacts{}) {
        noted_.push_back({file, facts});
    }
}

QString ReadingHints::BoxText() const {
    const bool one = noted_.size() == 1;
    // The empty string puts a blank line between the heading and the file names.
    QStringList lines{QStringLiteral("Read by the plain rules, %1 may not have come out as meant:")
                          .arg(one ? QStringLiteral("this file") : QStringLiteral("these files")),
                      QString()};
    // With 7 files noted, named is 5: five lines name files and the line after them reads "and 2
    // more".
    const std::size_t named = std::min(noted_.size(), std::size_t{kFilesInBox});
    for (std::size_t i = 0; i < named; ++i) {
        lines.append(noted_[i].file + QStringLiteral(": ") + WhatWasSeen(noted_[i].facts));
    }
    if (noted_.size() > named) {
        lines.append(QStringLiteral("and %1 more").arg(noted_.size() - named));
    }
    lines.append(QString());
    lines.append(QStringLiteral("With \"Standard CSV (quoted fields)\" checked under \"Input\", "
                                "each quoted field is kept whole, separators and line breaks "
                                "included, and every field of every row is kept, short rows "
                                "filled with empty fields, so the results stay aligned. Check it "
                                "and convert %1 again if that is what %2.")
                     .arg(one ? QStringLiteral("the file") : QStringLiteral("these files"),
                          one ? QStringLiteral("it needs") : QStringLiteral("they need")));
    return lines.join(QLatin1Char('\n'));
}

QStringList ReadingHints::Lines() const {
    QStringList lines;
    for (const Noted& noted : noted_) {
        lines.append(noted.file + QStringLiteral(": ") + WhatWasSeen(noted.facts) +
                     QStringLiteral("; --standard-csv keeps quoted fields whole and rows aligned"));
    }
    return lines;
}

}  // namespace tabulon
