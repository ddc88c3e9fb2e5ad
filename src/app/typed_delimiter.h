// The delimiter "Other" joins fields with, from the typed text: in the narrow code page, exactly.
// The window and the command line both take it from here, so both refuse the same texts.
#pragma once

#include <QByteArray>
#include <QString>

namespace tabulon {

struct TypedDelimiter {
    QByteArray bytes;
    QString refusal;  // when not empty, why nothing may be converted with it: a person reads it
};

// `typed` in the narrow code page; a comma when nothing is typed. A character the code page
// lacks refuses the text, naming that character.
TypedDelimiter DelimiterFromTyped(const QString& typed);

}  // namespace tabulon
