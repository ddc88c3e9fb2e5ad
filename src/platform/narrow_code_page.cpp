#include "platform/narrow_code_page.h"

namespace tabulon {

QByteArray NarrowBytes(QStringView text) { return text.toLocal8Bit(); }

QString TextFromNarrowBytes(QByteArrayView bytes) { return QString::fromLocal8Bit(bytes); }

bool IsNarrowText(QStringView text) {
    // UTF-8 writes every other character, so nothing else is lost on the way back.
    return text.isValidUtf16() && !text.contains(QChar::ReplacementCharacter);
}

}  // namespace tabulon
