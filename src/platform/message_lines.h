// Where the lines of a message break: at blanks while its words fit, inside a word only when the
// word alone is wider than a line.
#pragma once

#include <QFontMetricsF>
#include <QList>
#include <QString>

namespace tabulon {

// A line of a text: where it starts and how many characters it holds, with the blanks at its end
// and without the line feed that ends it.
struct TextLine {
    qsizetype start = 0;
    qsizetype length = 0;

    friend bool operator==(const TextLine&, const TextLine&) = default;
};

// The lines `text` takes at `width` in `metrics`, each line feed ending one. A word (a run without
// blanks) wider than `width` breaks after its last "/", "\" or "-" that fits, else where Unicode
// allows a line break (between CJK characters), else between any two characters.
QList<TextLine> BreakIntoLines(const QString& text, const QFontMetricsF& metrics, qreal width);

// The width of the widest word of `text` in `metrics`: the least at which no word breaks.
qreal WidestWordWidth(const QString& text, const QFontMetricsF& metrics);

}  // namespace tabulon
