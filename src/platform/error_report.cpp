#include "platform/error_report.h"

#include <utility>

#include "platform/failure.h"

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

ErrorTrap::ErrorTrap(Desktop& desktop, QString location)
    : desktop_(desktop), location_(std::move(location)) {}

void ErrorTrap::Report(int label, const std::exception& failure) {
    ShowErrorReport(desktop_, location_, label, QString::fromLocal8Bit(DescribeException(failure)));
}

}  // namespace tabulon
