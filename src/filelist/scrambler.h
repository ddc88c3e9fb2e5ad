// The keyed scrambler that keeps the sample record unreadable at a glance. It scrambles the
// text's bytes in the narrow code page, so every text comes back unchanged whatever its
// script; the scrambled form holds one character per byte, with codes from 1 to 255.
#pragma once

#include <QString>

#include "platform/pacer.h"

namespace tabulon {

// Adds the key's byte codes to the text's, cycling the key; sums above 255 wrap to 1 and up.
QString ScrambleText(const QString& text, const QString& key, const YieldFunction& yield = {});
// The inverse of ScrambleText with the same key.
QString UnscrambleText(const QString& scrambled, const QString& key,
                       const YieldFunction& yield = {});

}  // namespace tabulon
