/*
 * Start-up helpers that need no window: they shorten the product title, find the Desktop folder
 * and read a stored 16-bit whole number, failing as the header states.
 */
#include "app/start_up.h"

#include <QDir>
#include <QStandardPaths>
#include <cmath>

#include "platform/failure.h"
#include "platform/paths.h"

namespace tabulon {

QString ApplicationTitle(const QString& productTitle) {
    constexpr qsizetype kLongest = 40;
    QString title = productTitle;
    bool cutOnce = false;
    // cutOnce forces one cut even for a short title: "Tabulon Converter" becomes "Tabulon", and a
    // title with no blank ends the loop unchanged.
    while (!cutOnce || title.size() > kLongest) {
        const qsizetype blank = title.lastIndexOf(QLatin1Char(' '));
        if (blank < 0) {
            break;
        }
        title.truncate(blank);
        cutOnce = true;
    }
    return title;
}

QString DesktopFolderPath() {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (desktop.isEmpty()) {
        throw Failure("Path not found");
    }
    // Qt asks the shell, and gives its answer with "/" on every system.
    return JoinPath(QDir::toNativeSeparators(desktop), QString());
}

int ToInteger16(const QString& text) {
    bool isNumber = false;
    const double number = text.trimmed().toDouble(&isNumber);
    // isfinite rejects a text that parses to infinity or not-a-number.
    if (!isNumber || !std::isfinite(number)) {
        throw Failure("Type mismatch");
    }
    // Under the default rounding mode this rounds halves to even: 2.5 gives 2 and 3.5 gives 4.
    const double rounded = std::nearbyint(number);
    // The range is checked after rounding, so 32767.4 passes as 32767 while 32767.5 rounds to
    // 32768 and fails.
    if (rounded < -32768.0 || rounded > 32767.0) {
        throw Failure("Overflow");
    }
    return static_cast<int>(rounded);
}

}  // namespace tabulon
