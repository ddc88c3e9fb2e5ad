#include "platform/narrow_code_page.h"

#include <algorithm>

namespace tabulon {

bool IsNarrowText(QStringView text) {
    return std::all_of(text.begin(), text.end(),
                       [](QChar character) { return character.unicode() <= 0xFF; });
}

}  // namespace tabulon
