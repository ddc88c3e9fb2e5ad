#include "app/typed_delimiter.h"

#include "platform/narrow_encoding.h"

namespace tabulon {
namespace {

// The character as a person sees it, with its code so that one hard to tell apart is known too;
// half a surrogate pair shows as nothing and is given by its code alone.
QString CharacterName(char32_t character) {
    QString code =
        QStringLiteral("U+%1").arg(static_cast<uint>(character), 4, 16, QLatin1Char('0')).toUpper();
    if (QChar::isSurrogate(character) || !QChar::isPrint(character)) {
        return code;
    }
    return QStringLiteral("\"%1\" (%2)").arg(QString::fromUcs4(&character, 1), code);
}

}  // namespace

TypedDelimiter DelimiterFromTyped(const QString& typed) {
    if (typed.isEmpty()) {
        return {QByteArrayLiteral(","), {}};
    }
    const NarrowEncoding encoding = EncodeExactly(typed);
    if (encoding.unwritable) {
        return {{},
                QStringLiteral("The delimiter character %1 cannot be written in this system's "
                               "code page (%2). Please type another delimiter.")
                    .arg(CharacterName(*encoding.unwritable), NarrowCodePageName())};
    }
    return {encoding.bytes, {}};
}

}  // namespace tabulon
