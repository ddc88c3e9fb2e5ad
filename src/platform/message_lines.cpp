/*
 * Splits text into paragraphs at line feeds, ranks every place in a paragraph where a line could
 * end, and fills each line greedily with the farthest acceptable place that still fits. BreaksOf
 * ranks the places, ParagraphBreaker picks a line's end from them, and AppendParagraphLines turns
 * those ends into TextLine entries with positions in the whole text. Blanks are tried first; only
 * a word wider than a whole line falls back, in order, to separators, Unicode opportunities and
 * then any grapheme boundary. WidestWordWidth measures the words between the same blank places.
 */
#include "platform/message_lines.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <cstdint>

namespace tabulon {
namespace {

// How well a line ends before a character, best first.
enum class Break : std::uint8_t { Blank, Separator, Unicode, Anywhere, None };

// A blank ends a word; a no-break space does not.
bool IsBlank(QChar character) {
    return character.isSpace() && character != QChar::Nbsp && character != u'\u2007' &&
           character != u'\u202F';
}

bool IsSeparator(QChar character) {
    return character == u'/' || character == u'\\' || character == u'-';
}

// The kind of break before each position of `paragraph`, its end included.
QList<Break> BreaksOf(const QString& paragraph) {
    const qsizetype size = paragraph.size();
    // Every position starts as None, so no line can end inside a grapheme cluster unless a later
    // pass marks it.
    QList<Break> breaks(size + 1, Break::None);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, paragraph);
    for (qsizetype at = graphemes.toNextBoundary(); at > 0 && at < size;
         at = graphemes.toNextBoundary()) {
        // Only grapheme boundaries get marked, so a line ending after "/", "\" or "-" never splits
        // a cluster.
        breaks[at] = IsSeparator(paragraph[at - 1]) ? Break::Separator : Break::Anywhere;
    }
    QTextBoundaryFinder opportunities(QTextBoundaryFinder::Line, paragraph);
    for (qsizetype at = opportunities.toNextBoundary(); at > 0 && at < size;
         at = opportunities.toNextBoundary()) {
        // Only plain Anywhere places are raised to Unicode, so a Separator place keeps its better
        // rank.
        if (breaks[at] == Break::Anywhere) {
            breaks[at] = Break::Unicode;
        }
    }
    // As Qt lays out text: a line may end after any run of blanks, "/" following or not.
    for (qsizetype at = 1; at < size; ++at) {
        // Only the place after the last blank of a run counts, so blanks stay at the end of the
        // line before, e.g. "a  b" gets Blank at 3 and nowhere else.
        if (breaks[at] != Break::None && IsBlank(paragraph[at - 1]) && !IsBlank(paragraph[at])) {
            breaks[at] = Break::Blank;
        }
    }
    // The paragraph's end always counts as a Blank place, so the search for a word's end in
    // LineEnd always stops there.
    breaks[size] = Break::Blank;
    return breaks;
}

// Blanks at a line's end take no room.
qreal LineWidth(const QString& paragraph, qsizetype start, qsizetype end,
                const QFontMetricsF& metrics) {
    // Trailing blanks are left out of the width, so "ab  " fits wherever "ab" does.
    while (end > start && IsBlank(paragraph[end - 1])) {
        --end;
    }
    return metrics.horizontalAdvance(paragraph.sliced(start, end - start));
}

class ParagraphBreaker {
public:
    ParagraphBreaker(const QString& paragraph, const QFontMetricsF& metrics, qreal width)
        : paragraph_(paragraph), breaks_(BreaksOf(paragraph)), metrics_(metrics), width_(width) {}

    // Where the line that starts at `start` ends.
    qsizetype LineEnd(qsizetype start) const {
        // The search covers the whole paragraph; if even the first word does not fit, the result
        // is `start` and the word has to be split.
        if (const qsizetype end = Farthest(start, paragraph_.size(), Break::Blank); end > start) {
            return end;
        }
        qsizetype wordEnd = start + 1;
        // wordEnd becomes the first Blank place after start, which ends the word that is too wide.
        while (breaks_[wordEnd] != Break::Blank) {
            ++wordEnd;
        }
        // Stops one short of wordEnd, so the split lands inside the word, trying the better kinds
        // of place first.
        for (const Break worst : {Break::Separator, Break::Unicode, Break::Anywhere}) {
            if (const qsizetype end = Farthest(start, wordEnd - 1, worst); end > start) {
                return end;
            }
        }
        // Not even one character fits: it takes a line of its own.
        qsizetype end = start + 1;
        // The next place that is not None is the next grapheme boundary, so a cluster wider than
        // the line still stays whole.
        while (breaks_[end] == Break::None) {
            ++end;
        }
        return end;
    }

private:
    // The farthest break up to `last` no worse than `worst` whose line fits, or `start`.
    qsizetype Farthest(qsizetype start, qsizetype last, Break worst) const {
        qsizetype found = start;
        for (qsizetype at = start + 1; at <= last; ++at) {
            // Because the enum runs from best to worst, a greater value is a worse place and is
            // skipped.
            if (breaks_[at] > worst) {
                continue;
            }
            // Stops at the first candidate that overflows, since a line that reaches farther is
            // never narrower.
            if (!Fits(start, at)) {
                break;
            }
            found = at;
        }
        return found;
    }

    bool Fits(qsizetype start, qsizetype end) const {
        return LineWidth(paragraph_, start, end, metrics_) <= width_;
    }

    const QString& paragraph_;
    const QList<Break> breaks_;
    const QFontMetricsF& metrics_;
    const qreal width_;
};

void AppendParagraphLines(const QString& text, qsizetype from, qsizetype to,
                          const QFontMetricsF& metrics, qreal width, QList<TextLine>& lines) {
    const QString paragraph = text.sliced(from, to - from);
    const ParagraphBreaker breaker(paragraph, metrics, width);
    qsizetype start = 0;
    do {
        // An empty paragraph still yields one line of length 0, because of the do-while.
        const qsizetype end = paragraph.isEmpty() ? 0 : breaker.LineEnd(start);
        lines.append({from + start, end - start});
        start = end;
    } while (start < paragraph.size());
}

template <class Visit>
void ForEachParagraph(const QString& text, Visit visit) {
    qsizetype from = 0;
    // A trailing line feed leaves one more empty paragraph: for "a\n" the visits are (0,1) and
    // then (2,2), and empty text gets a single visit (0,0).
    for (qsizetype end = text.indexOf(u'\n'); end >= 0; end = text.indexOf(u'\n', from)) {
        visit(from, end);
        from = end + 1;
    }
    visit(from, text.size());
}

}  // namespace

QList<TextLine> BreakIntoLines(const QString& text, const QFontMetricsF& metrics, qreal width) {
    QList<TextLine> lines;
    ForEachParagraph(text, [&](qsizetype from, qsizetype to) {
        AppendParagraphLines(text, from, to, metrics, width, lines);
    });
    return lines;
}

qreal WidestWordWidth(const QString& text, const QFontMetricsF& metrics) {
    qreal widest = 0;
    ForEachParagraph(text, [&](qsizetype from, qsizetype to) {
        const QString paragraph = text.sliced(from, to - from);
        const QList<Break> breaks = BreaksOf(paragraph);
        qsizetype start = 0;
        // Each segment ends at a Blank place; leading blanks form a segment of their own whose
        // trimmed width is 0.
        for (qsizetype at = 1; at <= paragraph.size(); ++at) {
            if (breaks[at] == Break::Blank) {
                widest = std::max(widest, LineWidth(paragraph, start, at, metrics));
                start = at;
            }
        }
    });
    return widest;
}

}  // namespace tabulon
