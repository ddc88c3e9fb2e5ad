#include "filelist/scrambler.h"

#include "platform/failure.h"

namespace tabulon {
namespace {

int NarrowCode(QChar character) { return character.unicode() <= 0xff ? character.unicode() : '?'; }

template <class Combine>
QString Transform(const QString& text, const QString& key, const YieldFunction& yield,
                  Combine combine) {
    if (key.isEmpty() && !text.isEmpty()) {
        throw Failure("Invalid procedure call or argument");
    }
    QString result(text.size(), Qt::Uninitialized);
    Pacer pacer(yield);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int code = combine(NarrowCode(text[i]), NarrowCode(key[i % key.size()]));
        result[i] = QChar(static_cast<char16_t>(code));
        pacer.Tick(1);
    }
    return result;
}

}  // namespace

QString ScrambleText(const QString& text, const QString& key, const YieldFunction& yield) {
    return Transform(text, key, yield, [](int t, int k) {
        const int s = t + k;
        return s > 255 ? s - 255 : s;
    });
}

QString UnscrambleText(const QString& text, const QString& key, const YieldFunction& yield) {
    return Transform(text, key, yield, [](int t, int k) {
        const int s = t - k;
        return s < 1 ? s + 255 : s;
    });
}

}  // namespace tabulon
