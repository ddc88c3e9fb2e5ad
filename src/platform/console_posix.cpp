/*
 * POSIX side of the console calls: there is no console to borrow, and text goes out as bytes in
 * the narrow code page.
 */
#include <unistd.h>

#include "platform/console.h"
#include "platform/narrow_code_page.h"

namespace tabulon {

void UseCallersConsole() {}

void WriteText(std::FILE* stream, QStringView text) {
    std::fputs(NarrowBytes(text).constData(), stream);
}

bool RewritesLines(std::FILE* stream) { return ::isatty(::fileno(stream)) == 1; }

}  // namespace tabulon
