// What reading a text by the plain rules noticed that the standard CSV reading would take
// otherwise: told to the user afterwards, so the walk the engine makes anyway gathers it.
#pragma once

#include <string_view>

namespace tabulon {

struct ReadingFacts {
    // Some field opens a double quote that a separator or a line break cuts short, or holds a
    // CR within quotes: read as CSV, its quotes would keep it whole.
    bool quotedSeparators = false;
    // Lines with fields have different numbers of them (empty lines are left out).
    bool unequalFieldCounts = false;

    void Add(const ReadingFacts& other) {
        quotedSeparators = quotedSeparators || other.quotedSeparators;
        unequalFieldCounts = unequalFieldCounts || other.unequalFieldCounts;
    }
    friend bool operator==(const ReadingFacts&, const ReadingFacts&) = default;
};

// True when `field`, cut by the plain rules, opens a quoted field that CSV would continue past
// the cut (its quote is never closed) or that holds a CR. Called only for fields that start
// with a double quote, which are rare.
bool CutInsideQuotes(std::string_view field);

}  // namespace tabulon
