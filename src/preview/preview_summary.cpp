/*
 * Writes the sentences that sum up a file's preview: how much was read, the field count of the
 * first record or line, how many others differ, any quoted separators, and what the run does with
 * the file. The wording follows the reading mode. The summary ends early for an empty file or one
 * that is passed over.
 */
#include "preview/preview_summary.h"

#include <QStringList>

namespace tabulon {
namespace {

QString Counted(std::size_t count, const char* one, const char* many) {
    // The singular is used only for exactly one: "1 line", but "0 lines" and "2 lines".
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

}  // namespace

QString PreviewSummaryText(const TablePreview& preview, const ReadingOptions& reading) {
    const PreviewCounts& counts = preview.counts;
    // The plain rules read lines; standard CSV reads records, which may span lines.
    const char* one = reading.standardCsv ? "record" : "line";
    const char* many = reading.standardCsv ? "records" : "lines";
    QStringList sentences;

    // With 5 records and more to come, this reads "5 records read for the preview; more follow."
    sentences << QStringLiteral("%1 read for the preview%2.")
                     .arg(Counted(counts.records, one, many),
                          counts.moreFollow ? QStringLiteral("; more follow")
                                            : QStringLiteral(", the whole file"));
    // An empty file stops here, since there is no first record to describe.
    if (counts.records == 0) {
        sentences << QStringLiteral("The file is empty; nothing is written for it.");
        return sentences.join(u' ');
    }
    // When firstRecordCut is set, the field count is given as a lower bound with "at least".
    sentences << QStringLiteral("The first %1 has %2%3.")
                     .arg(QLatin1String(one),
                          counts.firstRecordCut ? QStringLiteral("at least ") : QString(),
                          Counted(counts.firstFields, "field", "fields"));
    if (counts.shorter == 0 && counts.longer == 0) {
        sentences << QStringLiteral("Every %1 read has as many.").arg(QLatin1String(one));
    } else {
        QStringList others;
        if (counts.shorter > 0) {
            others << QStringLiteral("%1 fewer").arg(Counted(counts.shorter, one, many));
        }
        if (counts.longer > 0) {
            others << QStringLiteral("%1 more").arg(Counted(counts.longer, one, many));
        }
        // The verb follows the total: a single shorter line gives "1 line has other field counts:
        // 1 line fewer."
        const std::size_t other = counts.shorter + counts.longer;
        sentences << QStringLiteral("%1 %2 other field counts: %3.")
                         .arg(Counted(other, one, many),
                              other == 1 ? QStringLiteral("has") : QStringLiteral("have"),
                              others.join(QStringLiteral(", ")));
    }
    if (counts.quotedSeparators) {
        sentences << (reading.standardCsv
                          ? QStringLiteral("Quoted fields hold separators or line breaks, and "
                                           "are read whole.")
                          : QStringLiteral("Quoted fields hold separators or line breaks, which "
                                           "cut them apart; reading as standard CSV keeps "
                                           "them whole."));
    }
    // A passed-over file gets no note on what its rows would become, since nothing is written for
    // it.
    if (preview.passedOver) {
        sentences << QStringLiteral(
                         "With fewer than two %1 the file is passed over; nothing is "
                         "written for it.")
                         .arg(QLatin1String(many));
        return sentences.join(u' ');
    }
    // Under standard CSV only the empty-field note applies; the effects below are those of the
    // plain rules.
    if (reading.standardCsv) {
        if (counts.shorter > 0 || counts.longer > 0) {
            sentences << QStringLiteral(
                "Every result line has a field for each record, empty "
                "where a record has none.");
        }
        return sentences.join(u' ');
    }
    QStringList effects;
    if (counts.shorter > 0) {
        effects << QStringLiteral("values of %1 move up")
                       .arg(Counted(counts.shorter, "shorter line", "shorter lines"));
    }
    if (counts.longer > 0) {
        // With 3 fields in the first line and 2 longer lines, this reads "fields past column 3 of
        // 2 longer lines are dropped".
        effects << QStringLiteral("fields past column %1 of %2 are dropped")
                       .arg(counts.firstFields)
                       .arg(Counted(counts.longer, "longer line", "longer lines"));
    }
    if (!effects.isEmpty()) {
        sentences << QStringLiteral("In the result, %1.").arg(effects.join(QStringLiteral("; ")));
    }
    return sentences.join(u' ');
}

}  // namespace tabulon
