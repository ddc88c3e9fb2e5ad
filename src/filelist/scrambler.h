// The keyed character scrambler that keeps the sample record unreadable at a glance. Codes are
// taken in the narrow code page (Latin-1 here; anything else counts as "?"), so every text whose
// codes lie from 1 to 255 comes back unchanged.
#pragma once

#include <QString>

#include "platform/pacer.h"

namespace tabulon {

// Adds the key's codes to the text's, cycling the key; sums above 255 wrap to 1 and up.
QString ScrambleText(const QString& text, const QString& key, const YieldFunction& yield = {});
// The inverse of ScrambleText with the same key.
QString UnscrambleText(const QString& text, const QString& key, const YieldFunction& yield = {});

}  // namespace tabulon
