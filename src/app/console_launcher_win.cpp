// tabulon.com, beside tabulon.exe: what cmd starts when a person types `tabulon` at its prompt,
// since cmd looks for .COM before .EXE. cmd waits there for a console program but not for a
// windows-subsystem one, so this console program starts tabulon.exe from its own folder with the
// same arguments, in the same console and with the same standard streams, waits for it and hands
// its exit status back. Ctrl+C reaches both; tabulon.exe decides, and this one goes on waiting.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <string>

namespace {

// What tabulon.exe answers when it cannot start its work either.
constexpr int kCannotStart = 2;

std::wstring OwnPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::wstring ProgramBesideThis() {
    const std::wstring own = OwnPath();
    return own.substr(0, own.find_last_of(L"\\/") + 1) + L"tabulon.exe";
}

// The command line after the program's name, read as Windows' own parsing reads that name:
// quoted up to the next quote, otherwise up to the first blank.
const wchar_t* ArgumentsOf(const wchar_t* line) {
    if (*line == L'"') {
        do {
            ++line;
        } while (*line != L'\0' && *line != L'"');
        return *line == L'"' ? line + 1 : line;
    }
    while (*line != L'\0' && *line != L' ' && *line != L'\t') {
        ++line;
    }
    return line;
}

BOOL WINAPI KeepWaiting(DWORD event) {
    return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? TRUE : FALSE;
}

// "tabulon: PATH: the system's words" on standard error, as tabulon.exe tells its own failures.
void TellFailure(const std::wstring& path, DWORD error) {
    wchar_t* text = nullptr;
    ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message =
        L"tabulon: " + path + L": " + (text != nullptr ? text : L"Error " + std::to_wstring(error));
    ::LocalFree(text);
    if (message.back() != L'\n') {
        message += L"\r\n";
    }
    const HANDLE handle = ::GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    DWORD written = 0;
    if (::GetConsoleMode(handle, &mode) != 0) {
        ::WriteConsoleW(handle, message.data(), static_cast<DWORD>(message.size()), &written,
                        nullptr);
        return;
    }
    // A file or pipe gets UTF-8, as from tabulon.exe.
    const int wide = static_cast<int>(message.size());
    std::string bytes(static_cast<std::size_t>(::WideCharToMultiByte(
                          CP_UTF8, 0, message.data(), wide, nullptr, 0, nullptr, nullptr)),
                      '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, message.data(), wide, bytes.data(),
                          static_cast<int>(bytes.size()), nullptr, nullptr);
    ::WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace

int main() {
    const std::wstring program = ProgramBesideThis();
    std::wstring commandLine = L'"' + program + L'"' + ArgumentsOf(::GetCommandLineW());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION started{};
    ::SetConsoleCtrlHandler(KeepWaiting, TRUE);
    if (::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                         nullptr, &startup, &started) == 0) {
        TellFailure(program, ::GetLastError());
        return kCannotStart;
    }
    ::CloseHandle(started.hThread);
    ::WaitForSingleObject(started.hProcess, INFINITE);
    DWORD status = kCannotStart;
    ::GetExitCodeProcess(started.hProcess, &status);
    return static_cast<int>(status);
}
