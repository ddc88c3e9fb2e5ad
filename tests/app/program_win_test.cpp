// The Windows program as a shell starts it: built for the windows subsystem, it takes its
// arguments from the wide command line and writes to the caller's pipes or console.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <gtest/gtest.h>
#include <windows.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <string>

#include "filelist/path_helpers.h"
#include "support/qt_printers.h"

namespace tabulon {
namespace {

// Exit status and both output streams of one finished child process.
struct Finished {
    DWORD status = 0;
    QString output;  // standard output, read as UTF-8
    QString errors;  // standard error, read as UTF-8
};

// Owns one Win32 handle and cannot be copied; Close treats nullptr and INVALID_HANDLE_VALUE alike
// as empty and resets to nullptr, so closing early and then destroying closes the handle only
// once.
class Handle {
public:
    explicit Handle(HANDLE handle = nullptr) : handle_(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { Close(); }
    void Close() {
        if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) {
            ::CloseHandle(handle_);
        }
        handle_ = nullptr;
    }
    // Gives the address of the stored handle so a call such as CreatePipe can fill it in place.
    HANDLE* Out() { return &handle_; }
    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_;
};

// The program is looked for beside the running test binary; it and every argument are wrapped in
// double quotes, so a name with spaces stays one argument, e.g. {"--output", "out"} adds the text
// "--output" and "out", each in quotes, after the quoted program path.
std::wstring CommandLine(const QStringList& arguments) {
    const QString program = QDir(QCoreApplication::applicationDirPath())
                                .absoluteFilePath(QStringLiteral(TABULON_PROGRAM));
    QString line = QLatin1Char('"') + QDir::toNativeSeparators(program) + QLatin1Char('"');
    for (const QString& argument : arguments) {
        line += QStringLiteral(" \"%1\"").arg(argument);
    }
    return line.toStdWString();
}

// Blocks until the child exits, reads its exit code and closes both its process and thread
// handles, so `process` must not be used afterwards.
DWORD Wait(const PROCESS_INFORMATION& process) {
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    ::GetExitCodeProcess(process.hProcess, &status);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return status;
}

// Reads until ReadFile fails or returns zero bytes, which happens once every write end of the pipe
// is closed and the data is drained; the bytes are decoded only at the end, so a UTF-8 sequence
// split between reads stays whole.
QString ReadAll(HANDLE pipe) {
    QByteArray bytes;
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(pipe, buffer, sizeof buffer, &read, nullptr) != 0 && read > 0) {
        bytes.append(buffer, static_cast<qsizetype>(read));
    }
    return QString::fromUtf8(bytes);
}

// Runs the program in `folder` with its standard output and error on pipes.
Finished RunWithPipes(const QStringList& arguments, const QString& folder) {
    // The pipes are made inheritable so the child receives the write ends; the read ends are then
    // made non-inheritable so only the parent holds them.
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    Handle outputRead, outputWrite, errorsRead, errorsWrite;
    EXPECT_NE(::CreatePipe(outputRead.Out(), outputWrite.Out(), &inherited, 0), 0);
    EXPECT_NE(::CreatePipe(errorsRead.Out(), errorsWrite.Out(), &inherited, 0), 0);
    ::SetHandleInformation(outputRead.Get(), HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(errorsRead.Get(), HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // STARTF_USESTDHANDLES makes the child take its standard handles from these fields; standard
    // input gets no handle.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = outputWrite.Get();
    startup.hStdError = errorsWrite.Get();
    std::wstring line = CommandLine(arguments);
    const std::wstring workingFolder = QDir::toNativeSeparators(folder).toStdWString();
    PROCESS_INFORMATION process{};
    // bInheritHandles must be TRUE for the child to receive the write ends; the working folder
    // makes relative arguments such as "out" resolve inside the test's folder.
    if (::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                         workingFolder.c_str(), &startup, &process) == 0) {
        ADD_FAILURE() << "cannot start " << QString::fromStdWString(line).toStdString();
        // On a failed start the default Finished comes back, status 0 and empty streams, with the
        // failure already recorded.
        return {};
    }
    // The parent's copies of the write ends must be closed here; while any write handle stays open
    // ReadAll would never see the end of a pipe and would block.
    outputWrite.Close();
    errorsWrite.Close();
    // Both pipes are small enough for their buffers, so reading one after the other is safe.
    Finished finished;
    finished.output = ReadAll(outputRead.Get());
    finished.errors = ReadAll(errorsRead.Get());
    // Waiting comes after reading, since the child may need its output drained before it can exit.
    finished.status = Wait(process);
    return finished;
}

// These two helpers share their names with the Win32 file calls but take QString, so calls with
// QString resolve to them; ReadAll reaches the Win32 ReadFile through the :: prefix.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    // An unreadable file compares as "(missing)", so a failed check names the absence instead of
    // showing empty text.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Input "a,b\r\n1,2\r\n" transposes to "a,1\r\nb,2\r\n", so each name, one in Greek and one in
// Japanese script, must reach the child intact through the wide command line.
TEST(ProgramOnWindows, shouldConvertFilesNamedInAnyScriptOnTheCommandLine) {
    QTemporaryDir folder;
    QDir(folder.path()).mkdir(QStringLiteral("out"));
    const QStringList names{QStringLiteral("Ελληνικά.csv"), QStringLiteral("日本語.csv")};
    for (const QString& name : names) {
        WriteFile(folder.filePath(name), "a,b\r\n1,2\r\n");
    }
    const Finished finished = RunWithPipes(
        {QStringLiteral("--output"), QStringLiteral("out"), names[0], names[1]}, folder.path());
    EXPECT_EQ(finished.status, 0U) << finished.errors.toStdString();
    EXPECT_EQ(finished.errors, QString());
    for (const QString& name : names) {
        EXPECT_EQ(ReadFile(folder.filePath(QStringLiteral("out/") + name)), "a,1\r\nb,2\r\n")
            << name.toStdString();
    }
}

// Windows takes "/" for "\", and so does the program: a result lands in the output folder under
// its own name, however the input was written, and nothing else there is replaced.
TEST(ProgramOnWindows, shouldWriteEachResultUnderItsOwnNameWhateverSeparatorNamedTheInput) {
    QTemporaryDir folder;
    QDir(folder.path()).mkpath(QStringLiteral("c7/in"));
    QDir(folder.path()).mkdir(QStringLiteral("in"));
    WriteFile(folder.filePath(QStringLiteral("in/first.csv")), "a,b\r\n1,3\r\n");
    WriteFile(folder.filePath(QStringLiteral("in/grid.csv")), "a,b\r\n1,2\r\n");
    // The result of "in/first.csv" placed by its path would land here; the "unrelated" contents
    // must survive.
    WriteFile(folder.filePath(QStringLiteral("c7/in/first.csv")), "unrelated");
    // QTemporaryDir names its folder as Qt does, with "/": "C:/.../in/grid.csv".
    const QString grid = folder.filePath(QStringLiteral("in/grid.csv"));
    // Without a forward slash in the absolute path the test would not exercise "/" as a separator.
    ASSERT_TRUE(grid.contains(QLatin1Char('/')));
    const Finished finished = RunWithPipes(
        {QStringLiteral("--output"), QStringLiteral("c7"), QStringLiteral("in/first.csv"), grid},
        folder.path());
    EXPECT_EQ(finished.status, 0U) << finished.errors.toStdString();
    EXPECT_EQ(finished.errors, QString());
    // The 3 in first.csv's data tells its result apart from grid.csv's.
    EXPECT_EQ(ReadFile(folder.filePath(QStringLiteral("c7/first.csv"))), "a,1\r\nb,3\r\n");
    EXPECT_EQ(ReadFile(folder.filePath(QStringLiteral("c7/grid.csv"))), "a,1\r\nb,2\r\n");
    EXPECT_EQ(ReadFile(folder.filePath(QStringLiteral("c7/in/first.csv"))), "unrelated");
}

TEST(ProgramOnWindows, shouldNameAMissingOutputFolderWithItsBackslashes) {
    QTemporaryDir folder;
    const QString missing =
        QDir::toNativeSeparators(folder.filePath(QStringLiteral("nosuchfolder")));
    const Finished finished =
        RunWithPipes({QStringLiteral("--output"), missing, QStringLiteral("a.csv")}, folder.path());
    // Exit status 2 and one CRLF-ended line on standard error, naming the folder with the
    // backslashes it was given.
    EXPECT_EQ(finished.status, 2U);
    EXPECT_EQ(finished.errors,
              QStringLiteral("tabulon: %1: Folder does not exist.\r\n").arg(missing));
}

TEST(ProgramOnWindows, shouldTellOnTheCallersPipesWithTheExitStatus) {
    QTemporaryDir folder;
    const Finished help = RunWithPipes({QStringLiteral("--help")}, folder.path());
    EXPECT_EQ(help.status, 0U);
    // On pipes the program writes CRLF line ends, and help goes to standard output with status 0.
    EXPECT_TRUE(help.output.startsWith(QStringLiteral("Usage: tabulon [OPTION]... [FILE]...\r\n")))
        << help.output.toStdString();
    EXPECT_EQ(help.errors, QString());

    // An unknown option, in Greek letters, gives status 2, the message and usage on standard
    // error, and nothing on standard output.
    const Finished wrong = RunWithPipes({QStringLiteral("--Ελληνικά")}, folder.path());
    EXPECT_EQ(wrong.status, 2U);
    EXPECT_TRUE(wrong.errors.startsWith(
        QStringLiteral("tabulon: unrecognized option '--Ελληνικά'\r\nUsage: tabulon")))
        << wrong.errors.toStdString();
    EXPECT_EQ(wrong.output, QString());
}

TEST(ProgramOnWindows, shouldRefuseANameWithHalfASurrogatePairAsBytesThatNameNoText) {
    QTemporaryDir folder;
    QDir(folder.path()).mkdir(QStringLiteral("out"));
    // 0xD800 is a high surrogate with no low half after it, so the name passed on the wide command
    // line is not valid UTF-16.
    const QString name = QStringLiteral("a") + QChar(0xD800) + QStringLiteral(".csv");
    const Finished finished =
        RunWithPipes({QStringLiteral("--output"), QStringLiteral("out"), name}, folder.path());
    // Status 1 and a refusal naming the file by the three escaped bytes U+D800 takes in the UTF-8
    // pattern, since no text can show it.
    EXPECT_EQ(finished.status, 1U);
    EXPECT_EQ(finished.errors, QStringLiteral("tabulon: ") +
                                   UnreadableNameRefusal(QStringLiteral("a\\xed\\xa0\\x80.csv")) +
                                   QStringLiteral("\r\n"));
}

}  // namespace
}  // namespace tabulon
