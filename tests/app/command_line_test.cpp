// What the arguments ask of the program, read from their bytes before any display is opened.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include "support/case_name.h"
#include "support/qt_printers.h"

namespace tabulon {
namespace {

using Action = CommandLine::Action;

// One parse and everything it should yield. Fields are filled in declaration order and left-out
// fields default to empty or nullopt, which is why later cases spell out {} placeholders to reach
// error and reading.
struct Case {
    std::string what;
    QByteArrayList arguments;
    Action action;
    QByteArrayList files = {};
    QByteArrayList qtOptions = {};
    QByteArray outputFolder = {};
    // nullopt means no --delimiter was given at all; this is distinct from an empty value, which
    // the Conversion suite expects to be kept as QByteArray("").
    std::optional<QByteArray> delimiter = std::nullopt;
    // Empty when the parse succeeds; otherwise the exact message the parser reports.
    QString error = {};
    // A default ReadingOptions, which the Reading suite expects from a conversion that gives no
    // reading option.
    ReadingOptions reading = {};

    // Prints only the description, so a failing case is named instead of having its fields dumped.
    friend void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }
};

class CommandLineTest : public ::testing::TestWithParam<Case> {};

// Every field is compared in every case. A case therefore also checks what the parser left alone,
// such as files it gathered before an error or a delimiter kept despite one.
TEST_P(CommandLineTest, shouldTellWhatTheArgumentsAsk) {
    const Case& c = GetParam();
    const CommandLine line = ParseCommandLine(c.arguments);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.files, c.files);
    EXPECT_EQ(line.qtOptions, c.qtOptions);
    EXPECT_EQ(line.outputFolder, c.outputFolder);
    EXPECT_EQ(line.delimiter, c.delimiter);
    EXPECT_EQ(line.error, c.error);
    EXPECT_EQ(line.reading, c.reading);
}

// Builds the expected message from UTF-8, so it compares as a QString with the parser's error.
QString S(const char* text) { return QString::fromUtf8(text); }

// A lone "-" is a file name. The first "--" ends option parsing and any later "--" is a file.
// Single-dash Qt options pass through with their values, in order, even when the value looks like
// one of ours, as "-qwindowtitle --help" shows.
INSTANTIATE_TEST_SUITE_P(
    Window, CommandLineTest,
    ::testing::Values(Case{"nothing opens the empty window", {}, Action::OpenWindow},
                      Case{"files are listed in order",
                           {"b.csv", "-", "a b.csv"},
                           Action::OpenWindow,
                           {"b.csv", "-", "a b.csv"}},
                      Case{"a double dash ends the options",
                           {"a.csv", "--", "--help", "-style", "--", "--output"},
                           Action::OpenWindow,
                           {"a.csv", "--help", "-style", "--", "--output"}},
                      Case{"Qt's window options go to Qt with their values, in order",
                           {"-style", "fusion", "a.csv", "-platform", "offscreen", "-reverse",
                            "-stylesheet=x.qss"},
                           Action::OpenWindow,
                           {"a.csv"},
                           {"-style", "fusion", "-platform", "offscreen", "-reverse",
                            "-stylesheet=x.qss"}},
                      Case{"a Qt option's value may look like an option",
                           {"-qwindowtitle", "--help"},
                           Action::OpenWindow,
                           {},
                           {"-qwindowtitle", "--help"}}),
    test::NameFromWhat());

// Help takes effect wherever it appears: among files, beside --output, or after Qt options. Files
// around it are not reported. With "--version --help" the result is ShowVersion.
INSTANTIATE_TEST_SUITE_P(
    HelpAndVersion, CommandLineTest,
    ::testing::Values(
        Case{"help", {"a.csv", "--help", "b.csv"}, Action::ShowHelp},
        Case{"help in short", {"-h"}, Action::ShowHelp},
        Case{"help beside a conversion", {"--output", "o", "a.csv", "--help"}, Action::ShowHelp},
        Case{"version", {"--version", "--help"}, Action::ShowVersion},
        Case{"help after Qt options", {"-style", "fusion", "--help"}, Action::ShowHelp}),
    test::NameFromWhat());

// --output switches to Convert. Values may be separate or joined with '=', and a later --output
// replaces an earlier one. A value is taken verbatim, so "--help" as a delimiter shows no help and
// "--" as a folder does not end the options. An empty delimiter is kept for the conversion to
// judge.
INSTANTIATE_TEST_SUITE_P(
    Conversion, CommandLineTest,
    ::testing::Values(Case{"output folder and files",
                           {"--output", "out", "a.csv", "b.csv"},
                           Action::Convert,
                           {"a.csv", "b.csv"},
                           {},
                           "out"},
                      Case{"joined values, the last folder counts",
                           {"--output=first", "a.csv", "--output=out", "--delimiter=; "},
                           Action::Convert,
                           {"a.csv"},
                           {},
                           "out",
                           QByteArray("; ")},
                      Case{"a value is taken whatever it looks like",
                           {"--delimiter", "--help", "--output", "--", "x"},
                           Action::Convert,
                           {"x"},
                           {},
                           "--",
                           QByteArray("--help")},
                      Case{"an empty delimiter is kept for the conversion to read",
                           {"--delimiter", "", "--output", "o", "--", "-a.csv"},
                           Action::Convert,
                           {"-a.csv"},
                           {},
                           "o",
                           QByteArray("")}),
    test::NameFromWhat());

// The reading options, each with a conversion of a.csv into o.
Case Reading(std::string what, const QByteArrayList& options, ReadingOptions reading) {
    // Appends a conversion of a.csv into o after the given options, so each reading case is a
    // valid conversion and only the reading field differs.
    return {std::move(what),
            options + QByteArrayList{"--output", "o", "a.csv"},
            Action::Convert,
            {"a.csv"},
            {},
            "o",
            std::nullopt,
            {},
            reading};
}

// The word tab is matched regardless of case, and a literal tab character also counts.
// --standard-csv alone keeps the comma and sets the second field to true. The last --separator
// wins even when --standard-csv stands between the two.
INSTANTIATE_TEST_SUITE_P(
    Reading, CommandLineTest,
    ::testing::Values(
        Reading("without options the plain rules at commas", {}, {}),
        Reading("a comma", {"--separator", ","}, {InputSeparator::Comma, false}),
        Reading("a semicolon joined", {"--separator=;"}, {InputSeparator::Semicolon, false}),
        Reading("a pipe", {"--separator", "|"}, {InputSeparator::Pipe, false}),
        Reading("tab as a word", {"--separator", "tab"}, {InputSeparator::Tab, false}),
        Reading("tab as a word in capitals", {"--separator", "TAB"}, {InputSeparator::Tab, false}),
        Reading("a tab itself", {"--separator", "\t"}, {InputSeparator::Tab, false}),
        Reading("standard csv", {"--standard-csv"}, {InputSeparator::Comma, true}),
        Reading("standard csv at semicolons, the last separator counts",
                {"--separator", "|", "--standard-csv", "--separator", ";"},
                {InputSeparator::Semicolon, true})),
    test::NameFromWhat());

// Each case shows how far the parse got. An unknown option stops it: a.csv before --bogus stays
// listed, and a later --help does not rescue the line. A bad separator value stops it too, before
// a.csv is read. Window-only and --output-only conflicts are found after a full parse, so the
// delimiter, Qt options or reading settings are still filled in. Unprintable bytes appear escaped,
// as \xff.
INSTANTIATE_TEST_SUITE_P(
    Mistakes, CommandLineTest,
    ::testing::Values(
        Case{"an unknown option",
             {"a.csv", "--bogus", "--help"},
             Action::UsageError,
             {"a.csv"},
             {},
             {},
             std::nullopt,
             S("unrecognized option '--bogus'")},
        Case{"an option's odd bytes are told escaped",
             {"--\xff"},
             Action::UsageError,
             {},
             {},
             {},
             std::nullopt,
             S("unrecognized option '--\\xff'")},
        Case{"a Qt option in its double-dash form is none of ours",
             {"--style", "fusion"},
             Action::UsageError,
             {},
             {},
             {},
             std::nullopt,
             S("unrecognized option '--style'")},
        Case{"an output folder missing",
             {"a.csv", "--output"},
             Action::UsageError,
             {"a.csv"},
             {},
             {},
             std::nullopt,
             S("option '--output' needs a value")},
        Case{"a Qt option's value missing",
             {"-style"},
             Action::UsageError,
             {},
             {"-style"},
             {},
             std::nullopt,
             S("option '-style' needs a value")},
        Case{"no files to convert",
             {"--output", "o"},
             Action::UsageError,
             {},
             {},
             "o",
             std::nullopt,
             S("no files to convert")},
        Case{"a delimiter without a conversion",
             {"--delimiter", ";", "a.csv"},
             Action::UsageError,
             {"a.csv"},
             {},
             {},
             QByteArray(";"),
             S("option '--delimiter' is used only with '--output'")},
        Case{"a separator of its own",
             {"--output", "o", "--separator", ":", "a.csv"},
             Action::UsageError,
             {},
             {},
             "o",
             std::nullopt,
             S("option '--separator' takes ',', ';', '|' or 'tab', not ':'")},
        Case{"a separator of two characters",
             {"--output", "o", "--separator", ";;", "a.csv"},
             Action::UsageError,
             {},
             {},
             "o",
             std::nullopt,
             S("option '--separator' takes ',', ';', '|' or 'tab', not ';;'")},
        Case{"a separator missing",
             {"--output", "o", "a.csv", "--separator"},
             Action::UsageError,
             {"a.csv"},
             {},
             "o",
             std::nullopt,
             S("option '--separator' needs a value")},
        Case{"standard csv without a conversion",
             {"--standard-csv", "--separator", ";", "a.csv"},
             Action::UsageError,
             {"a.csv"},
             {},
             {},
             std::nullopt,
             S("option '--standard-csv' is used only with '--output'"),
             {InputSeparator::Semicolon, true}},
        Case{"a separator without a conversion",
             {"a.csv", "--separator", "tab"},
             Action::UsageError,
             {"a.csv"},
             {},
             {},
             std::nullopt,
             S("option '--separator' is used only with '--output'"),
             {InputSeparator::Tab, false}},
        Case{"a window option with a conversion",
             {"--output", "o", "-platform", "xcb", "a.csv"},
             Action::UsageError,
             {"a.csv"},
             {"-platform", "xcb"},
             "o",
             std::nullopt,
             S("option '-platform' is for the window; it cannot be used with '--output'")}),
    test::NameFromWhat());

}  // namespace
}  // namespace tabulon
