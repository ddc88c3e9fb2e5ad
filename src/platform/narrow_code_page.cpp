#include "platform/narrow_code_page.h"

namespace tabulon {
namespace {

// The length of the UTF-8 sequence that `lead` starts; 0 for a byte no sequence starts with.
qsizetype SequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    return lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
}

// True for the decoded text of one cleanly decoded sequence that a person reads as it is.
bool IsPlain(QStringView character) {
    // Controls and the backslash are single UTF-16 units; characters beyond them may be pairs.
    const char16_t code = character.front().unicode();
    return code >= 0x20 && code != 0x7F && (code < 0x80 || code > 0x9F) && code != u'\\';
}

}  // namespace

QByteArray NarrowBytes(QStringView text) { return text.toLocal8Bit(); }

QString TextFromNarrowBytes(QByteArrayView bytes) { return QString::fromLocal8Bit(bytes); }

bool IsNarrowText(QStringView text) {
    // UTF-8 writes every other character, so nothing else is lost on the way back.
    return text.isValidUtf16();
}

bool DecodesCleanly(QByteArrayView bytes) { return bytes.isValidUtf8(); }

QString EscapedNarrowBytes(QByteArrayView bytes) {
    QString escaped;
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype length = SequenceLength(static_cast<unsigned char>(bytes[at]));
        if (length > 0 && at + length <= bytes.size() && DecodesCleanly(bytes.sliced(at, length))) {
            const QString character = QString::fromUtf8(bytes.sliced(at, length));
            if (IsPlain(character)) {
                escaped += character;
                at += length;
                continue;
            }
        }
        escaped += QStringLiteral("\\x%1").arg(static_cast<unsigned char>(bytes[at]), 2, 16,
                                               QLatin1Char('0'));
        ++at;
    }
    return escaped;
}

}  // namespace tabulon
