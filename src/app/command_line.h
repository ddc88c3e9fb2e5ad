// What the arguments ask of the program, decided from their bytes alone, so that help, the
// version and a conversion need no display.
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <optional>

#include "engine/reading_options.h"

namespace tabulon {

struct CommandLine {
    enum class Action { OpenWindow, ShowHelp, ShowVersion, Convert, UsageError };

    Action action = Action::OpenWindow;
    QString error;                        // with UsageError: what was wrong, for a person to read
    QByteArrayList qtOptions;             // with OpenWindow: the window options Qt itself takes
    QByteArrayList files;                 // the file arguments as given, in order
    QByteArray outputFolder;              // with Convert
    std::optional<QByteArray> delimiter;  // with Convert, when one was given
    ReadingOptions reading;               // with Convert
};

// Reads the arguments after the program's name. Options are taken in order, so a help or
// version request after a mistake still reports the mistake; "--" ends the options.
CommandLine ParseCommandLine(const QByteArrayList& arguments);

// The usage text that --help prints.
QString UsageText();
// The line that --version prints.
QString VersionText();

}  // namespace tabulon
