/*
 * Checks the sentences PreviewSummaryText writes from a preview's counts and the reading options.
 * They give how many lines were read and whether more follow, the first line's field count, how
 * many lines have other counts, whether quoted fields hold separators, and what the result does
 * with shorter and longer lines. Reading as standard CSV says records instead of lines and changes
 * what the result does with them; a passed-over file gets a closing sentence.
 */
#include "preview/preview_summary.h"

#include <gtest/gtest.h>

#include "support/case_name.h"
#include "support/qt_printers.h"

namespace tabulon::test {
namespace {

struct SummaryCase {
    const char* what;
    PreviewCounts counts;
    bool passedOver;
    bool standardCsv;
    QString text;
};

class PreviewSummaryTest : public ::testing::TestWithParam<SummaryCase> {};

// Only counts, passedOver and standardCsv are set; every other field keeps its default.
TEST_P(PreviewSummaryTest, shouldSayWhatTheLinesReadHoldAndWhatConvertingDoes) {
    TablePreview preview;
    preview.counts = GetParam().counts;
    preview.passedOver = GetParam().passedOver;
    ReadingOptions reading;
    reading.standardCsv = GetParam().standardCsv;
    EXPECT_EQ(PreviewSummaryText(preview, reading), GetParam().text);
}

// Builds the counts with widestFields equal to firstFields, so the cases differ only in shorter,
// longer, quoted and the cut first record.
PreviewCounts Counts(std::size_t records, bool moreFollow, std::size_t firstFields,
                     std::size_t shorter = 0, std::size_t longer = 0, bool quoted = false,
                     bool firstCut = false) {
    PreviewCounts counts;
    counts.records = records;
    counts.moreFollow = moreFollow;
    // A cut first record is shown in the text as a lower bound on its field count.
    counts.firstRecordCut = firstCut;
    counts.firstFields = firstFields;
    counts.widestFields = firstFields;
    counts.shorter = shorter;
    counts.longer = longer;
    // quotedSeparators is a flag, so only whether any quoted field holds a separator reaches the
    // text, not how many do.
    counts.quotedSeparators = quoted;
    return counts;
}

// Worked cases: 3 shorter plus 2 longer lines give "5 lines have other field counts"; counts of 1
// take the singular; a cut first record reads "at least 90000"; quoted separators in plain reading
// point to standard CSV, while standard reading keeps those fields whole and pads short records
// instead of moving values up; 0 records say the file is empty in place of every field sentence.
INSTANTIATE_TEST_SUITE_P(
    Counts, PreviewSummaryTest,
    ::testing::Values(
        SummaryCase{"regularWholeFile", Counts(3, false, 4), false, false,
                    QStringLiteral("3 lines read for the preview, the whole file. The first "
                                   "line has 4 fields. Every line read has as many.")},
        SummaryCase{"raggedPlain", Counts(1000, true, 12, 3, 2), false, false,
                    QStringLiteral("1000 lines read for the preview; more follow. The first "
                                   "line has 12 fields. 5 lines have other field counts: 3 "
                                   "lines fewer, 2 lines more. In the result, values of 3 "
                                   "shorter lines move up; fields past column 12 of 2 longer "
                                   "lines are dropped.")},
        SummaryCase{"oneShorterLine", Counts(4, false, 1, 1, 0), false, false,
                    QStringLiteral("4 lines read for the preview, the whole file. The first "
                                   "line has 1 field. 1 line has other field counts: 1 line "
                                   "fewer. In the result, values of 1 shorter line move up.")},
        SummaryCase{"quotedPlain", Counts(2, false, 3, 0, 1, true), false, false,
                    QStringLiteral("2 lines read for the preview, the whole file. The first "
                                   "line has 3 fields. 1 line has other field counts: 1 line "
                                   "more. Quoted fields hold separators or line breaks, which "
                                   "cut them apart; reading as standard CSV keeps them whole. In "
                                   "the result, fields past column 3 of 1 longer line are "
                                   "dropped.")},
        SummaryCase{"raggedStandard", Counts(5, false, 3, 1, 1, true), false, true,
                    QStringLiteral("5 records read for the preview, the whole file. The first "
                                   "record has 3 fields. 2 records have other field counts: 1 "
                                   "record fewer, 1 record more. Quoted fields hold separators "
                                   "or line breaks, and are read whole. Every result line has "
                                   "a field for each record, empty where a record has none.")},
        SummaryCase{"firstRecordCut", Counts(1, true, 90000, 0, 0, false, true), false, false,
                    QStringLiteral("1 line read for the preview; more follow. The first line "
                                   "has at least 90000 fields. Every line read has as many.")},
        SummaryCase{"oneLine", Counts(1, false, 2), true, false,
                    QStringLiteral("1 line read for the preview, the whole file. The first line "
                                   "has 2 fields. Every line read has as many. With fewer than "
                                   "two lines the file is passed over; nothing is written for "
                                   "it.")},
        SummaryCase{"emptyStandard", Counts(0, false, 0), true, true,
                    QStringLiteral("0 records read for the preview, the whole file. The file "
                                   "is empty; nothing is written for it.")}),
    NameFromWhat());

}  // namespace
}  // namespace tabulon::test
