// Short texts in several scripts, as the UTF-8 bytes the file system and output files hold, for
// tests of names and typed text; and a name that is no UTF-8 at all.
#pragma once

#include <QString>
#include <string>

namespace tabulon::test {

struct ScriptSample {
    const char* what;
    const char* text;  // UTF-8
    QString Text() const { return QString::fromUtf8(text); }
};

inline const ScriptSample kScriptSamples[] = {
    {"latin 1 accents", "café über ñ"},
    {"cyrillic", "данные"},
    {"greek", "δεδομένα"},
    {"chinese", "数据表"},
    {"an emoji", "report 📊"},
};

// A lone 0xff byte: the name does not decode as UTF-8.
inline const std::string kUndecodableName = "bad\xff";

}  // namespace tabulon::test
