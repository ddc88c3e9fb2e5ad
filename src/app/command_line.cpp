/*
 * Turns the argument bytes into a CommandLine in one forward pass of Parser, which walks the list
 * with a cursor that the option takers also advance when they consume a separate value. Each
 * argument is tried in a fixed order: the end marker, help and version, the valued conversion
 * options, --standard-csv, Qt's window options, and last a file name. The first failure stops the
 * pass with UsageError. After the pass, a run with --output is checked for files and for window
 * options, and conversion options given without --output are refused.
 */
#include "app/command_line.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "app/separator_text.h"
#include "platform/narrow_code_page.h"

namespace tabulon {
namespace {

// The window options Qt documents for QGuiApplication and QApplication. They are handed to Qt
// only when a window opens; a conversion has no use for them.
struct QtOption {
    std::string_view name;
    bool takesValue;
    bool takesJoinedValue;  // also as "-name=value"
};
// Only -style and -stylesheet also match "-name=value". The others match only their exact name, so
// "-platform=xcb" falls through to TakeFile and is refused as an unrecognized option.
constexpr std::array kQtOptions{
    QtOption{"-platform", true, false},
    QtOption{"-platformpluginpath", true, false},
    QtOption{"-platformtheme", true, false},
    QtOption{"-plugin", true, false},
    QtOption{"-qwindowgeometry", true, false},
    QtOption{"-qwindowicon", true, false},
    QtOption{"-qwindowtitle", true, false},
    QtOption{"-session", true, false},
    QtOption{"-display", true, false},
    QtOption{"-geometry", true, false},
    QtOption{"-style", true, true},
    QtOption{"-stylesheet", true, true},
    QtOption{"-reverse", false, false},
    QtOption{"-widgetcount", false, false},
};

// A view over the array's bytes without a copy. It stays valid only while `bytes` lives, and the
// parser only looks at arguments the caller still holds.
std::string_view View(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// Used only inside error messages, where the option's bytes are rendered as text by
// EscapedNarrowBytes and set in single quotes.
QString Quoted(const QByteArray& option) {
    return QStringLiteral("'%1'").arg(EscapedNarrowBytes(option));
}

class Parser {
public:
    explicit Parser(const QByteArrayList& arguments) : arguments_(arguments) {}

    // `converts` only records that --output was seen, since its value goes straight into
    // line_.outputFolder. The check after each argument returns at the first mistake, so a later
    // "--help" cannot hide it.
    CommandLine Parse() {
        bool converts = false;
        while (next_ < arguments_.size()) {
            const QByteArray& argument = arguments_[next_++];
            // Everything after "--", even "--help" or "-x", becomes a file. The inner loop empties
            // the list, so the outer loop ends too.
            if (argument == "--") {
                while (next_ < arguments_.size()) {
                    line_.files.append(arguments_[next_++]);
                }
            } else if (argument == "--help" || argument == "-h") {
                return Ending(CommandLine::Action::ShowHelp);
            } else if (argument == "--version") {
                return Ending(CommandLine::Action::ShowVersion);
            } else if (TakeValue(argument, "--output", line_.outputFolder)) {
                converts = true;
            } else if (QByteArray delimiter; TakeValue(argument, "--delimiter", delimiter)) {
                line_.delimiter = delimiter;
                NoteConversionOption("--delimiter");
            } else if (QByteArray separator; TakeValue(argument, "--separator", separator)) {
                TakeSeparator(separator);
                NoteConversionOption("--separator");
            } else if (argument == "--standard-csv") {
                line_.reading.standardCsv = true;
                NoteConversionOption("--standard-csv");
            } else if (!TakeQtOption(argument)) {
                TakeFile(argument);
            }
            if (line_.action == CommandLine::Action::UsageError) {
                return line_;
            }
        }
        // For example, "a.csv --delimiter ;" without --output ends with "option '--delimiter' is
        // used only with '--output'".
        if (converts) {
            CheckConversion();
        } else if (!conversionOption_.isEmpty()) {
            Fail(QStringLiteral("option '%1' is used only with '--output'")
                     .arg(QLatin1String(conversionOption_)));
        }
        return line_;
    }

private:
    // A fresh CommandLine, so files and options read before help or version are dropped from the
    // answer.
    CommandLine Ending(CommandLine::Action action) {
        CommandLine ending;
        ending.action = action;
        return ending;
    }

    // Parse returns right after the first call, so the error kept is the first one met.
    void Fail(const QString& error) {
        line_.action = CommandLine::Action::UsageError;
        line_.error = error;
    }

    // Takes "--name VALUE" or "--name=VALUE" into `value`; false for another argument.
    bool TakeValue(const QByteArray& argument, std::string_view name, QByteArray& value) {
        // With the name as its own word, the next argument is the value whatever it looks like:
        // "--output --help" takes "--help" as the folder.
        if (View(argument) == name) {
            if (next_ == arguments_.size()) {
                Fail(QStringLiteral("option %1 needs a value").arg(Quoted(argument)));
            } else {
                value = arguments_[next_++];
            }
            return true;
        }
        const std::string_view text = View(argument);
        // The character after the name must be '=', so "--outputs" matches neither form.
        // "--delimiter=;" yields ";", and "--output=" yields an empty value.
        if (text.size() > name.size() && text.substr(0, name.size()) == name &&
            text[name.size()] == '=') {
            value = argument.mid(static_cast<qsizetype>(name.size()) + 1);
            return true;
        }
        return false;
    }

    // Remembers the first option that only a conversion takes.
    void NoteConversionOption(const char* name) {
        if (conversionOption_.isEmpty()) {
            conversionOption_ = name;
        }
    }

    void TakeSeparator(const QByteArray& value) {
        if (line_.action == CommandLine::Action::UsageError) {
            return;  // the value was missing
        }
        // Latin-1 maps each byte to one character. SeparatorFromText alone decides which texts are
        // accepted.
        if (const auto separator = SeparatorFromText(QString::fromLatin1(value))) {
            line_.reading.separator = *separator;
        } else {
            Fail(QStringLiteral("option '--separator' takes ',', ';', '|' or 'tab', not %1")
                     .arg(Quoted(value)));
        }
    }

    // A lone "-" is a file name too.
    void TakeFile(const QByteArray& argument) {
        // A file whose name starts with '-' (other than "-" itself) must come after "--", or it is
        // refused here.
        if (argument.startsWith('-') && argument.size() > 1) {
            Fail(QStringLiteral("unrecognized option %1").arg(Quoted(argument)));
        } else {
            line_.files.append(argument);
        }
    }

    // Takes one of Qt's window options with its value; false for another argument.
    bool TakeQtOption(const QByteArray& argument) {
        const std::string_view text = View(argument);
        // For example, "-stylesheet=x.qss" matches "-stylesheet" but not "-style", because the
        // character after "-style" is 's', not '='.
        const auto option = std::find_if(kQtOptions.begin(), kQtOptions.end(), [&](auto& known) {
            return text == known.name ||
                   (known.takesJoinedValue && text.size() > known.name.size() &&
                    text.substr(0, known.name.size()) == known.name &&
                    text[known.name.size()] == '=');
        });
        if (option == kQtOptions.end()) {
            return false;
        }
        // The option and its separate value are kept as two entries in their given order. A joined
        // "-style=x" is one entry and consumes no further argument.
        line_.qtOptions.append(argument);
        if (option->takesValue && text == option->name) {
            if (next_ == arguments_.size()) {
                Fail(QStringLiteral("option %1 needs a value").arg(Quoted(argument)));
            } else {
                line_.qtOptions.append(arguments_[next_++]);
            }
        }
        return true;
    }

    // Window options are refused before the file list is looked at. The message names the first
    // one given.
    void CheckConversion() {
        if (!line_.qtOptions.isEmpty()) {
            Fail(QStringLiteral("option %1 is for the window; it cannot be used with '--output'")
                     .arg(Quoted(line_.qtOptions.front())));
        } else if (line_.files.isEmpty()) {
            Fail(QStringLiteral("no files to convert"));
        } else {
            line_.action = CommandLine::Action::Convert;
        }
    }

    // Held by reference; the parser lives only for one ParseCommandLine call.
    const QByteArrayList& arguments_;
    // Index of the next unread argument, advanced by Parse and by the helpers that consume a
    // separate value.
    qsizetype next_ = 0;
    CommandLine line_;
    // Empty until a conversion-only option appears; the name it then holds is the one the error
    // reports.
    QByteArray conversionOption_;
};

}  // namespace

CommandLine ParseCommandLine(const QByteArrayList& arguments) { return Parser(arguments).Parse(); }

QString UsageText() {
    return QStringLiteral(
        "Usage: tabulon [OPTION]... [FILE]...\n"
        "  or:  tabulon --output FOLDER [--delimiter TEXT] [--separator SEP] [--standard-csv]\n"
        "               FILE...\n"
        "Transpose comma-separated text files: rows become columns, columns rows.\n"
        "\n"
        "Without --output, the window opens with the FILEs in its list.\n"
        "With --output, each FILE is converted without a window into FOLDER, under its own\n"
        "name, and each file refused or failing is reported on standard error.\n"
        "\n"
        "  --output FOLDER   convert without a window, writing the results into FOLDER\n"
        "  --delimiter TEXT  join the output fields with TEXT (default and when empty: \",\")\n"
        "  --separator SEP   cut the input fields at SEP: ',', ';', '|' or 'tab' (default ',')\n"
        "  --standard-csv    read the input as standard CSV: a field in double quotes keeps\n"
        "                    its separators and line breaks, short rows get empty fields,\n"
        "                    and output fields are quoted where they need it\n"
        "  -h, --help        show this help and exit\n"
        "  --version         show the version and exit\n"
        "  --                take every further argument as a file name\n"
        "\n"
        "The window also takes Qt's window options, such as -style NAME and -platform NAME.\n"
        "\n"
        "Exit status of a conversion: 0 when every file was converted or passed over as a file\n"
        "of fewer than two lines, 1 when any file was refused or failed, 2 when the command line\n"
        "is wrong or the output folder does not exist. Without --standard-csv, each converted\n"
        "file whose quoted fields hold separators or line breaks, or whose rows have different\n"
        "numbers of fields, is named on standard error once the run is over; the status stays.\n");
}

// TABULON_VERSION is joined to the literals at compile time, so it must itself be a string
// literal.
QString VersionText() { return QStringLiteral("tabulon " TABULON_VERSION "\n"); }

}  // namespace tabulon
