// The one error report of every trapped handler, and the trap that runs a handler's labelled
// steps: a failing step is reported with the handler's location and the step's label, and the
// handler goes on with the next step.
#pragma once

#include <QString>
#include <exception>

#include "platform/desktop.h"
#include "platform/step_trap.h"

namespace tabulon {

// The report's text: description, CR LF, location, "at line ", label, CR CR, and the request
// to e-mail a screenshot to `supportAddress`.
QString ErrorReportText(const QString& location, int label, const QString& description,
                        const QString& supportAddress);

// Shows the report ("Application Error", exclamation icon, OK) and returns when it is closed.
void ShowErrorReport(Desktop& desktop, const QString& location, int label,
                     const QString& description);

// The description a person reads for `failure` (DescribeException's, as text).
QString FailureText(const std::exception& failure);

// The support address configured at build time.
QString SupportAddress();
// The product's web address configured at build time; empty when none is configured.
QString ProductWebAddress();

// The trap of a window's handler: a failure shows the error report.
class ErrorTrap : public StepTrap {
public:
    // `location` is the handler's label, e.g. "in Gridwend2021/08/31.Form1.PushButton2_Click ".
    ErrorTrap(Desktop& desktop, QString location);

protected:
    void Report(int label, const std::exception& failure) override;

private:
    Desktop& desktop_;
    QString location_;
};

}  // namespace tabulon
