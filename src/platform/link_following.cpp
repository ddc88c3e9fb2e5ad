/*
 * Builds the failure for a link that is not followed because of who owns it and where it lies.
 */
#include "platform/link_following.h"

namespace tabulon {

Failure UntrustedLink(const std::string& link, std::string_view kind) {
    return Failure(link + " is a " + std::string(kind) +
                   " in a folder others can write to, and neither you nor the folder's owner "
                   "owns it.");
}

}  // namespace tabulon
