// One listed file of a conversion run, from the guard's verdict to the written result: what
// "Start Converting" does with each file, and what a conversion from the command line does.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

#include "engine/output_guard.h"
#include "engine/reading_facts.h"
#include "engine/reading_options.h"
#include "platform/pacer.h"
#include "platform/step_trap.h"

namespace tabulon {

class FileConversion {
public:
    // The run's list as the conversion sees it, positions from 1. It may grow during the run;
    // every file listed by the time a file is converted is kept from being replaced.
    struct ListedFiles {
        std::function<int()> count;
        std::function<QString(int position)> itemText;
    };

    enum class Outcome {
        Converted,
        PassedOver,  // fewer than two lines: nothing to write
        Refused,     // its result would replace a file the run must keep
        Failed,      // a step failed and was reported through the trap
    };

    struct Result {
        Outcome outcome = Outcome::Failed;
        QString refusal;  // with Refused: what a person is told, naming the file
        // With Converted by the plain rules: what the standard CSV reading would take otherwise.
        ReadingFacts facts;
    };

    // `reading` cuts the input into fields; `delimiter` joins the output fields, in the narrow
    // code page's bytes.
    FileConversion(ReadingOptions reading, QByteArray delimiter, ListedFiles listed,
                   YieldFunction yield = {});

    // Converts `input` into `outputFolder` under the input's own name. Each step runs through
    // `trap` under the label the run's error report names: 140 the output path and the guard,
    // 142 reading, 144 counting lines (records in standard CSV), 146 transposing, 172 writing.
    Result Convert(const QString& input, const QString& outputFolder, StepTrap& trap);

private:
    void GuardNewlyListed();

    ReadingOptions reading_;
    QByteArray delimiter_;
    ListedFiles listed_;
    YieldFunction yield_;
    OutputGuard guard_;
    int listedInGuard_ = 0;
};

}  // namespace tabulon
