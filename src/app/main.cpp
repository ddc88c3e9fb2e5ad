// Starts Tabulon: reads the arguments, then prints help or the version, converts without a
// window, or opens the main window with the real Desktop and settings store and the files named.
#include <QApplication>
#include <cstdio>
#include <vector>

#include "app/command_line.h"
#include "app/command_line_conversion.h"
#include "app/form1.h"
#include "platform/console.h"
#include "platform/error_report.h"
#include "platform/program_arguments.h"
#include "platform/qt_desktop.h"
#include "platform/settings_store.h"

namespace {

int OpenWindow(char* programName, const tabulon::CommandLine& line) {
    // Qt sees only its own options, never a file name that happens to look like one.
    std::vector<char*> qtArguments{programName};
    QByteArrayList qtOptions;
    for (const QByteArray& option : line.qtOptions) {
        qtOptions.append(tabulon::QtOptionBytes(option));
    }
    for (QByteArray& option : qtOptions) {
        qtArguments.push_back(option.data());
    }
    int qtArgumentCount = static_cast<int>(qtArguments.size());
    qtArguments.push_back(nullptr);
    QApplication application(qtArgumentCount, qtArguments.data());
    // Ties the window to the installed tabulon.desktop, for its icon and name in task bars.
    QGuiApplication::setDesktopFileName(QStringLiteral("tabulon"));
    tabulon::QtDesktop desktop;
    tabulon::SettingsStore settings;
    // The real program's folder: an installed program is started through a link to it.
    tabulon::Form1 form(
        {desktop, settings, QCoreApplication::applicationDirPath(), tabulon::ProductWebAddress()});
    desktop.SetOwner(&form);
    form.Form_Load();
    form.show();
    form.OpenFiles(line.files);
    return QApplication::exec();
}

}  // namespace

int main(int argc, char* argv[]) {
    const tabulon::CommandLine line =
        tabulon::ParseCommandLine(tabulon::ProgramArguments(argc, argv));
    if (line.action != tabulon::CommandLine::Action::OpenWindow) {
        tabulon::UseCallersConsole();
    }
    switch (line.action) {
        case tabulon::CommandLine::Action::ShowHelp:
            tabulon::WriteText(stdout, tabulon::UsageText());
            return 0;
        case tabulon::CommandLine::Action::ShowVersion:
            tabulon::WriteText(stdout, tabulon::VersionText());
            return 0;
        case tabulon::CommandLine::Action::UsageError:
            tabulon::WriteText(
                stderr, QStringLiteral("tabulon: %1\n").arg(line.error) + tabulon::UsageText());
            return tabulon::kCannotStart;
        case tabulon::CommandLine::Action::Convert:
            return tabulon::ConvertFromCommandLine(line, stderr, tabulon::RewritesLines(stderr));
        case tabulon::CommandLine::Action::OpenWindow:
            break;
    }
    return OpenWindow(argv[0], line);
}
