/*
 * Windows side of the console calls. A windowed program attaches to its parent's console and
 * reopens onto it each standard output stream that leads nowhere. Text bound for a console goes
 * through the UTF-16 console call, and anything else goes out as UTF-8 bytes. Line rewriting
 * depends on the console mode, which is switched on when it is missing.
 */
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <io.h>
#include <windows.h>

#include <QByteArray>
#include <QString>

#include "platform/console.h"

namespace tabulon {
namespace {

HANDLE HandleOf(std::FILE* stream) {
    const int descriptor = ::_fileno(stream);
    // The C runtime hands the system's handle over as an integer.
    return descriptor < 0 ? INVALID_HANDLE_VALUE
                          // NOLINTNEXTLINE(performance-no-int-to-ptr)
                          : reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor));
}

// A stream the caller redirected to a file or pipe already leads somewhere.
bool LeadsNowhere(std::FILE* stream) {
    const HANDLE handle = HandleOf(stream);
    return handle == INVALID_HANDLE_VALUE || handle == nullptr ||
           ::GetFileType(handle) == FILE_TYPE_UNKNOWN;
}

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return ::GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

void UseCallersConsole() {
    // This fails when the parent has no console, and then the streams are left as they were.
    if (::AttachConsole(ATTACH_PARENT_PROCESS) == 0) {
        return;
    }
    for (std::FILE* stream : {stdout, stderr}) {
        if (LeadsNowhere(stream)) {
            // Only stdout and stderr are reopened, and a stream redirected to a file or pipe keeps
            // its target.
            static_cast<void>(std::freopen("CONOUT$", "w", stream));
        }
    }
}

void WriteText(std::FILE* stream, QStringView text) {
    const HANDLE handle = HandleOf(stream);
    if (!IsConsole(handle)) {
        std::fputs(text.toUtf8().constData(), stream);
        return;
    }
    // Bytes still buffered in the C stream go out first, so the output keeps its order.
    std::fflush(stream);
    DWORD written = 0;
    ::WriteConsoleW(handle, text.utf16(), static_cast<DWORD>(text.size()), &written, nullptr);
}

bool RewritesLines(std::FILE* stream) {
    const HANDLE handle = HandleOf(stream);
    DWORD mode = 0;
    if (::GetConsoleMode(handle, &mode) == 0) {
        return false;
    }
    // The mode is either already on or is turned on now; a console that refuses the mode gives
    // false.
    return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
           ::SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

}  // namespace tabulon
