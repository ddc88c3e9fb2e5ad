/*
 * Runs a conversion from the command line. It checks the delimiter and the output folder before
 * any file, then converts each named file in order through one FileConversion. Refusals and
 * failing steps are told on the error stream through Console, and ReadingHints collects each
 * file's facts to be told after the last file. The status is kCannotStart when the run cannot
 * begin; otherwise it is 0 or 1, depending on whether any name was unreadable or any file was
 * refused or failed.
 */
#include "app/command_line_conversion.h"

#include <QDir>
#include <exception>
#include <optional>
#include <utility>

#include "app/file_conversion.h"
#include "app/reading_hints.h"
#include "app/typed_delimiter.h"
#include "filelist/command_line_files.h"
#include "folders/folder_queries.h"
#include "platform/console.h"
#include "platform/error_report.h"
#include "platform/narrow_code_page.h"
#include "platform/paths.h"
#include "platform/program_arguments.h"

namespace tabulon {
namespace {

// Every message goes through Tell, which first erases any shown progress line, so messages never
// run into it.
class Console {
public:
    Console(std::FILE* errors, bool showProgress) : errors_(errors), showProgress_(showProgress) {}

    void Tell(const QString& text) {
        ClearProgress();
        WriteText(errors_, QStringLiteral("tabulon: ") + text + QLatin1Char('\n'));
    }

    void ShowProgress(const QString& text) {
        if (showProgress_) {
            // The line is rewritten in place: back to its start, then erased to its end.
            WriteText(errors_, QStringLiteral("\r\x1b[K") + text);
            std::fflush(errors_);
            progressShown_ = true;
        }
    }

    void ClearProgress() {
        if (progressShown_) {
            // Erasing only after a progress line was shown keeps escape codes out of a file or
            // pipe when showProgress is false.
            WriteText(errors_, u"\r\x1b[K");
            progressShown_ = false;
        }
    }

private:
    std::FILE* errors_;
    bool showProgress_;
    bool progressShown_ = false;
};

// Tells a failing step of one file as a line naming the file and the failure.
class ConsoleTrap : public StepTrap {
public:
    ConsoleTrap(Console& console, QString file) : console_(console), file_(std::move(file)) {}

protected:
    void Report(int /*label*/, const std::exception& failure) override {
        console_.Tell(file_ + QStringLiteral(": ") + FailureText(failure));
    }

private:
    Console& console_;
    QString file_;
};

// The delimiter as "Other" takes it, or why it cannot be used.
TypedDelimiter Delimiter(const std::optional<QByteArray>& given) {
    // Bytes that do not decode in the narrow code page are refused before DelimiterFromTyped sees
    // them. An absent delimiter is passed as empty text.
    if (given && !DecodesCleanly(*given)) {
        return {{},
                QStringLiteral("the --delimiter text is not valid in this system's character "
                               "encoding")};
    }
    return DelimiterFromTyped(given ? ArgumentText(*given) : QString());
}

}  // namespace

int ConvertFromCommandLine(const CommandLine& line, std::FILE* errors, bool showProgress) {
    Console console(errors, showProgress);
    const TypedDelimiter delimiter = Delimiter(line.delimiter);
    if (!delimiter.refusal.isEmpty()) {
        console.Tell(delimiter.refusal);
        return kCannotStart;
    }
    const QString folder = NativePath(ArgumentText(line.outputFolder));
    // Bytes that decode badly are reported the same way as a missing folder, named by their
    // escaped bytes.
    if (!DecodesCleanly(line.outputFolder) || !IsFolder(folder)) {
        console.Tell(EscapedNarrowBytes(line.outputFolder) +
                     QStringLiteral(": Folder does not exist."));
        return kCannotStart;
    }

    const NamedFiles named = CommandLineFiles(line.files, QDir::currentPath());
    for (const QString& name : named.unreadableNames) {
        console.Tell(UnreadableNameRefusal(name));
    }
    // Unreadable names count as not converted, so the status is 1 even when every other file
    // converts.
    bool allConverted = named.unreadableNames.isEmpty();
    const QStringList& paths = named.paths;
    // Positions are 1-based, hence `position - 1`. The callbacks capture `paths` by reference,
    // which holds because `conversion` ends with this function.
    FileConversion conversion(line.reading, delimiter.bytes,
                              {[&] { return static_cast<int>(paths.size()); },
                               [&](int position) { return paths.at(position - 1); }});
    ReadingHints hints;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString& input = paths[i];
        console.ShowProgress(QStringLiteral("Processing: %1 (%2 of %3)")
                                 .arg(FileNameOf(input))
                                 .arg(i + 1)
                                 .arg(paths.size()));
        const QString file = QDir::toNativeSeparators(input);
        ConsoleTrap trap(console, file);
        const FileConversion::Result result = conversion.Convert(input, folder, trap);
        hints.Note(file, result.facts);
        if (result.outcome == FileConversion::Outcome::Refused) {
            console.Tell(result.refusal);
        }
        // For example, one converted file and one passed-over file give 0, while a single refused
        // or failed file makes the whole run 1.
        allConverted = allConverted && (result.outcome == FileConversion::Outcome::Converted ||
                                        result.outcome == FileConversion::Outcome::PassedOver);
    }
    // The hints come after every file's own lines, and before the last progress line is cleared.
    for (const QString& hint : hints.Lines()) {
        console.Tell(hint);
    }
    console.ClearProgress();
    return allConverted ? kAllConverted : kSomeNotConverted;
}

}  // namespace tabulon
