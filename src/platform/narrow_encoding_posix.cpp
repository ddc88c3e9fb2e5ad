/*
 * Encodes text as UTF-8, which writes any character except a lone surrogate; the first unpaired
 * surrogate unit is returned as unwritable, with no bytes.
 */
#include "platform/narrow_encoding.h"

namespace tabulon {

NarrowEncoding EncodeExactly(QStringView text) {
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar unit = text[at];
        if (unit.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
            ++at;
        } else if (unit.isSurrogate()) {
            return {{}, unit.unicode()};
        }
    }
    return {text.toUtf8(), std::nullopt};
}

QString NarrowCodePageName() { return QStringLiteral("UTF-8"); }

}  // namespace tabulon
