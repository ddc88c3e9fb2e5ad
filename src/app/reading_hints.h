// The files a run converted by the plain rules that the standard CSV reading would take
// otherwise, told once when the run is over: in a box after "Done.", or a line each on the
// command line.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "engine/reading_facts.h"

namespace tabulon {

class ReadingHints {
public:
    // The most files the box names; it counts the others.
    static constexpr int kFilesInBox = 5;

    // Notes `file`, as a person reads its path, when `facts` holds anything.
    void Note(const QString& file, const ReadingFacts& facts);
    bool IsEmpty() const { return noted_.empty(); }

    // The window's box: the first files with what was seen in each, and what checking the
    // standard CSV mode would do for them.
    QString BoxText() const;
    // The command line's lines, one per file in the order noted.
    QStringList Lines() const;

private:
    struct Noted {
        QString file;
        ReadingFacts facts;
    };
    std::vector<Noted> noted_;
};

}  // namespace tabulon
