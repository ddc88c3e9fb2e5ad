#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/narrow_encoding.h"

namespace tabulon {
namespace {

const wchar_t* Units(QStringView text) { return reinterpret_cast<const wchar_t*>(text.utf16()); }

// One character in the ANSI code page, or nothing when the code page lacks it. No best fit:
// a character the code page lacks is not written as a look-alike.
std::optional<QByteArray> AnsiBytes(QStringView character) {
    const UINT codePage = ::GetACP();
    // UTF-8 writes every character but half a surrogate pair, and takes no default character.
    const DWORD flags = codePage == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* const usedDefaultFlag = codePage == CP_UTF8 ? nullptr : &usedDefault;
    const int units = static_cast<int>(character.size());
    const int size = ::WideCharToMultiByte(codePage, flags, Units(character), units, nullptr, 0,
                                           nullptr, usedDefaultFlag);
    if (size == 0 || usedDefault) {
        return std::nullopt;
    }
    QByteArray bytes(size, Qt::Uninitialized);
    ::WideCharToMultiByte(codePage, flags, Units(character), units, bytes.data(), size, nullptr,
                          nullptr);
    return bytes;
}

}  // namespace

NarrowEncoding EncodeExactly(QStringView text) {
    // Character by character, to name the first one missing.
    QByteArray bytes;
    for (qsizetype at = 0; at < text.size();) {
        const bool pair =
            text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate();
        const QStringView character = text.sliced(at, pair ? 2 : 1);
        const std::optional<QByteArray> written = AnsiBytes(character);
        if (!written) {
            return {{},
                    pair ? QChar::surrogateToUcs4(character[0], character[1])
                         : char32_t{character[0].unicode()}};
        }
        bytes += *written;
        at += character.size();
    }
    return {bytes, std::nullopt};
}

QString NarrowCodePageName() {
    const UINT codePage = ::GetACP();
    return codePage == CP_UTF8 ? QStringLiteral("UTF-8") : QString::number(codePage);
}

}  // namespace tabulon
