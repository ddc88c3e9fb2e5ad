/*
 * Scrambles text by adding a cycling key byte by byte, and unscrambles it by subtracting;
 * Transform runs the shared loop, takes each direction's arithmetic as a lambda, and ticks the
 * pacer once per byte.
 */
#include "filelist/scrambler.h"

#include <QByteArray>

#include "platform/failure.h"
#include "platform/narrow_code_page.h"

namespace tabulon {
namespace {

int Code(char byte) { return static_cast<unsigned char>(byte); }

template <class Combine>
QByteArray Transform(const QByteArray& bytes, const QString& key, const YieldFunction& yield,
                     Combine combine) {
    const QByteArray keyBytes = NarrowBytes(key);
    // An empty key cannot cycle; empty text with an empty key just gives empty text.
    if (keyBytes.isEmpty() && !bytes.isEmpty()) {
        throw Failure("Invalid procedure call or argument");
    }
    QByteArray result(bytes.size(), Qt::Uninitialized);
    Pacer pacer(yield);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        result[i] = static_cast<char>(combine(Code(bytes[i]), Code(keyBytes[i % keyBytes.size()])));
        pacer.Tick(1);
    }
    return result;
}

}  // namespace

QString ScrambleText(const QString& text, const QString& key, const YieldFunction& yield) {
    return QString::fromLatin1(Transform(NarrowBytes(text), key, yield, [](int t, int k) {
        const int s = t + k;
        // Wrapping by 255 keeps codes in 1 to 255: 200 plus key 100 is 300, which gives 45.
        return s > 255 ? s - 255 : s;
    }));
}

QString UnscrambleText(const QString& scrambled, const QString& key, const YieldFunction& yield) {
    // A character beyond 255 cannot come from ScrambleText; it reads as "?".
    return TextFromNarrowBytes(Transform(scrambled.toLatin1(), key, yield, [](int t, int k) {
        const int s = t - k;
        // 45 minus 100 is -55, and adding 255 gives 200 back.
        return s < 1 ? s + 255 : s;
    }));
}

}  // namespace tabulon
