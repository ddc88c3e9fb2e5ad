#include "app/file_conversion.h"

#include <QDir>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/text_file.h"
#include "engine/transpose.h"
#include "platform/paths.h"
#include "platform/system_path.h"

namespace tabulon {
namespace {

std::string EngineText(const QString& path) { return SystemPath(path).toStdString(); }

std::string_view BytesOf(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// Why a listed file was passed over to keep data safe; empty when it may be converted.
QString RefusalFor(const OutputVerdict& verdict, const QString& input) {
    const QString file = QDir::toNativeSeparators(input);
    switch (verdict.conflict) {
        case OutputConflict::ReplacesInput:
            return QStringLiteral("%1 was not converted, because its result would replace it.")
                .arg(file);
        case OutputConflict::ReplacesListedFile:
            return QStringLiteral(
                       "%1 was not converted, because its result would replace %2, which is in "
                       "the list.")
                .arg(file, QDir::toNativeSeparators(TextFromSystemBytes(verdict.listedFile)));
        case OutputConflict::ReplacesEarlierResult:
            return QStringLiteral(
                       "%1 was not converted, because its result would replace the result of "
                       "another file of the same name.")
                .arg(file);
        case OutputConflict::None:
            break;
    }
    return {};
}

}  // namespace

FileConversion::FileConversion(ReadingOptions reading, QByteArray delimiter, ListedFiles listed,
                               YieldFunction yield)
    : reading_(reading),
      delimiter_(std::move(delimiter)),
      listed_(std::move(listed)),
      yield_(std::move(yield)) {}

void FileConversion::GuardNewlyListed() {
    // Looking at a file costs about what reading a page of it does. A list of tens of thousands
    // is looked at before the first file, yielding meanwhile.
    constexpr std::size_t kWorkPerFile = 4096;
    Pacer pacer(yield_);
    // Items are only ever appended or exchanged while a run holds the list, so this stays
    // linear over the run.
    for (; listedInGuard_ < listed_.count(); ++listedInGuard_) {
        const QString listed = listed_.itemText(listedInGuard_ + 1);
        if (IsValidPathText(listed)) {
            guard_.AddListedFile(EngineText(listed));
        }
        pacer.Tick(kWorkPerFile);
    }
}

FileConversion::Result FileConversion::Convert(const QString& input, const QString& outputFolder,
                                               StepTrap& trap) {
    // The paths as the system takes them, each worked out once.
    std::string inputPath;
    std::string outputPath;
    QString refusal;
    const bool checked = trap.Step(140, [&] {
        // A folder typed without a trailing separator still gets one before the name.
        const QString output = JoinPath(outputFolder, FileNameOf(input));
        inputPath = EngineText(input);
        outputPath = EngineText(output);
        GuardNewlyListed();
        refusal = RefusalFor(guard_.Check(inputPath, outputPath), input);
    });
    if (!checked) {
        return {};
    }
    if (!refusal.isEmpty()) {
        return {Outcome::Refused, refusal, {}};
    }
    std::optional<TextLines> lines;
    if (!trap.Step(142, [&] { lines.emplace(ReadTextLines(inputPath, yield_)); })) {
        return {};
    }
    bool tooShort = true;
    if (!trap.Step(144, [&] { tooShort = CountRecords(*lines, reading_, 2) < 2; })) {
        return {};
    }
    if (tooShort) {
        return {Outcome::PassedOver, {}, {}};
    }
    std::optional<TransposedText> result;
    if (!trap.Step(146, [&] {
            result.emplace(TransposeLines(*lines, reading_, BytesOf(delimiter_), yield_));
        })) {
        return {};
    }
    const bool written = trap.Step(172, [&] {
        WriteTextFile(*result, outputPath, yield_);
        guard_.RecordResult(inputPath, outputPath);
    });
    if (!written) {
        return {Outcome::Failed, {}, {}};
    }
    return {Outcome::Converted, {}, reading_.standardCsv ? ReadingFacts{} : result->facts()};
}

}  // namespace tabulon
