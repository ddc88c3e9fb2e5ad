/*
 * Picks the text a person reads for an exception and names allocation failures itself.
 */
#include "platform/failure.h"

#include <new>

namespace tabulon {

std::string DescribeException(const std::exception& exception) {
    if (dynamic_cast<const std::bad_alloc*>(&exception) != nullptr) {
        return "Out of memory";
    }
    return exception.what();
}

}  // namespace tabulon
