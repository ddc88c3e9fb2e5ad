// Text for a person on the standard streams, and the console a windowed program borrows.
#pragma once

#include <QStringView>
#include <cstdio>

namespace tabulon {

// A Windows program built for the windows subsystem starts without a console, so that none opens
// beside its window; for the command-line actions it takes the console of the shell that started
// it, for each standard stream the caller left unredirected. Nothing to do on POSIX.
void UseCallersConsole();

// Writes `text` on `stream`. A Windows console gets it in UTF-16, so that every script shows;
// anything else gets bytes: the narrow code page on POSIX, and UTF-8 on Windows, where a file or
// pipe has no code page of its own and only UTF-8 carries a name in every script.
void WriteText(std::FILE* stream, QStringView text);

// True when `stream` is a terminal that takes the control sequences rewriting a line in place; a
// Windows console is asked to take them.
bool RewritesLines(std::FILE* stream);

}  // namespace tabulon
