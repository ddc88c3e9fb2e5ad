// The description a call fails with, so a test can say which failure it expects.
#pragma once

#include <string>

#include "platform/failure.h"

namespace tabulon::test {

// The Failure's description, or "" when the call does not fail.
template <class Call>
std::string FailureOf(Call&& call) {
    try {
        call();
    } catch (const Failure& failure) {
        return failure.what();
    }
    return "";
}

}  // namespace tabulon::test
