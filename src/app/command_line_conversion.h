// Converting the files named on the command line without a window: what "Start Converting" does
// with that list, output folder and delimiter, told on standard error instead of in boxes.
#pragma once

#include <cstdio>

#include "app/command_line.h"

namespace tabulon {

// Exit statuses of a conversion.
inline constexpr int kAllConverted = 0;  // every file converted or passed over as too short
inline constexpr int kSomeNotConverted = 1;
inline constexpr int kCannotStart = 2;  // a usage error, or no output folder to write into

// Converts `line.files` into `line.outputFolder` and returns the exit status. Each refused or
// failing file gets one line on `errors`, and once all are done, each file converted by the plain
// rules that standard CSV would read otherwise; a progress line is kept there too when
// `showProgress`. Reads and writes no settings.
int ConvertFromCommandLine(const CommandLine& line, std::FILE* errors, bool showProgress);

}  // namespace tabulon
