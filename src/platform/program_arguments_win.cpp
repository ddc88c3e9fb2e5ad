#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include <QString>
#include <memory>

#include "platform/program_arguments.h"

namespace tabulon {
namespace {

// UTF-8 of the valid parts; a lone surrogate as the three bytes UTF-8 would give its code point,
// which no decoder accepts.
QByteArray GeneralizedUtf8(QStringView text) {
    QByteArray bytes;
    qsizetype from = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char16_t unit = text[at].unicode();
        if (QChar::isHighSurrogate(unit) && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
            ++at;
        } else if (QChar::isSurrogate(unit)) {
            bytes += text.sliced(from, at - from).toUtf8();
            bytes += static_cast<char>(0xE0 | (unit >> 12));
            bytes += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (unit & 0x3F));
            from = at + 1;
        }
    }
    return bytes + text.sliced(from).toUtf8();
}

}  // namespace

QByteArrayList ProgramArguments(int /*argc*/, char* /*argv*/[]) {
    // The narrow argv holds the ANSI code page, where a name in another script is "?".
    int count = 0;
    const std::unique_ptr<LPWSTR, decltype(&::LocalFree)> wide(
        ::CommandLineToArgvW(::GetCommandLineW(), &count), &::LocalFree);
    QByteArrayList arguments;
    for (int i = 1; wide && i < count; ++i) {
        arguments.append(GeneralizedUtf8(QStringView(wide.get()[i])));
    }
    return arguments;
}

QString ArgumentText(QByteArrayView argument) { return QString::fromUtf8(argument); }

QByteArray QtOptionBytes(const QByteArray& argument) {
    return QString::fromUtf8(argument).toLocal8Bit();
}

}  // namespace tabulon
