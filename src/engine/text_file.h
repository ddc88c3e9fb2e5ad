// Reading an input file as lines and writing a result file. Bytes pass through unchanged, so
// text in any 8-bit code page (UTF-8 included) survives the round trip.
#pragma once

#include <string>
#include <string_view>

#include "engine/text_lines.h"
#include "engine/transpose.h"
#include "platform/pacer.h"

namespace tabulon {

// Fails with a plain description when the file is missing, unreadable or not a regular file.
TextLines ReadTextLines(const std::string& path, const YieldFunction& yield = {});

// Creates or replaces the file with exactly `text`; on failure the old file stays as it was.
void WriteTextFile(std::string_view text, const std::string& path, const YieldFunction& yield = {});
void WriteTextFile(const TransposedText& text, const std::string& path,
                   const YieldFunction& yield = {});

}  // namespace tabulon
