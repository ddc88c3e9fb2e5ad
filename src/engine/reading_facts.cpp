#include "engine/reading_facts.h"

namespace tabulon {

bool CutInsideQuotes(std::string_view field) {
    if (field.empty() || field.front() != '"') {
        return false;
    }
    for (std::size_t at = 1; at < field.size(); ++at) {
        if (field[at] == '\r') {
            return true;
        }
        if (field[at] == '"') {
            // A doubled quote is one quote within; a single one closes the field.
            if (at + 1 < field.size() && field[at + 1] == '"') {
                ++at;
            } else {
                return false;
            }
        }
    }
    return true;
}

}  // namespace tabulon
