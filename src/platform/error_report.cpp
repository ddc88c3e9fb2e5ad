/*
 * Builds and shows the error report for a trapped handler, and turns exceptions into the text that
 * report shows. ErrorTrap holds the desktop and the handler's location. For each failed step,
 * Report passes FailureText with the step's label to ShowErrorReport, which returns once the modal
 * box is closed.
 */
#include "platform/error_report.h"

#include <string>
#include <utility>

#include "platform/failure.h"
#include "platform/system_path.h"

namespace tabulon {

QString ErrorReportText(const QString& location, int label, const QString& description,
                        const QString& supportAddress) {
    return description + QStringLiteral("\r\n") + location + QStringLiteral("at line ") +
           QString::number(label) + QStringLiteral("\r\r") +
           QStringLiteral("Please email screenshot of this message to ") + supportAddress;
}

void ShowErrorReport(Desktop& desktop, const QString& location, int label,
                     const QString& description) {
    desktop.ShowMessage(ErrorReportText(location, label, description, SupportAddress()),
                        QStringLiteral("Application Error"), Desktop::Icon::Exclamation);
}

QString SupportAddress() { return QStringLiteral(TABULON_SUPPORT_ADDRESS); }

QString ProductWebAddress() { return QStringLiteral(TABULON_WEB_ADDRESS); }

QString FailureText(const std::exception& failure) {
    const std::string description = DescribeException(failure);
    // The description's bytes are read in the system's encoding.
    return TextFromSystemBytes(QByteArrayView(description.data(), std::ssize(description)));
}

ErrorTrap::ErrorTrap(Desktop& desktop, QString location)
    : desktop_(desktop), location_(std::move(location)) {}

void ErrorTrap::Report(int label, const std::exception& failure) {
    ShowErrorReport(desktop_, location_, label, FailureText(failure));
}

}  // namespace tabulon
