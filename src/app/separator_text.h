// The input separator as people write it, on the command line and in the settings: ",", ";",
// "|" or "tab".
#pragma once

#include <QString>
#include <optional>

#include "engine/reading_options.h"

namespace tabulon {

// ",", ";", "|", "tab" in any case, or a tab character; nothing for any other text.
std::optional<InputSeparator> SeparatorFromText(const QString& text);
// The text SeparatorFromText reads back: a word for the tab, which shows nowhere as itself.
QString SeparatorText(InputSeparator separator);

}  // namespace tabulon
