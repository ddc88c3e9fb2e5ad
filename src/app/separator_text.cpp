/*
 * Maps each input separator to its written form and back: reading accepts that form in any case,
 * or the separator byte itself, so both "tab" and a tab character give Tab.
 */
#include "app/separator_text.h"

namespace tabulon {

std::optional<InputSeparator> SeparatorFromText(const QString& text) {
    for (const InputSeparator separator : {InputSeparator::Comma, InputSeparator::Semicolon,
                                           InputSeparator::Tab, InputSeparator::Pipe}) {
        if (text.compare(SeparatorText(separator), Qt::CaseInsensitive) == 0 ||
            text == QLatin1Char(SeparatorByte(separator))) {
            return separator;
        }
    }
    return std::nullopt;
}

QString SeparatorText(InputSeparator separator) {
    if (separator == InputSeparator::Tab) {
        return QStringLiteral("tab");
    }
    return QString(QLatin1Char(SeparatorByte(separator)));
}

}  // namespace tabulon
