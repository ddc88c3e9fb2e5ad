// Failures travel as exceptions carrying the plain description a person reads in the error report.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace tabulon {

class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws the description of an operating-system error number (errno on POSIX, GetLastError on
// Windows); `path` tells a missing file from a missing folder.
[[noreturn]] void ThrowSystemError(int error, const std::string& path = {});

// The text a person should read for any exception, "Out of memory" for an allocation failure.
std::string DescribeException(const std::exception& exception);

}  // namespace tabulon
