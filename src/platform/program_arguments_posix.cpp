/*
 * On POSIX the arguments pass through as the system's bytes and are decoded only when their text
 * is wanted.
 */
#include "platform/program_arguments.h"

namespace tabulon {

QByteArrayList ProgramArguments(int argc, char* argv[]) {
    QByteArrayList arguments;
    // Starts at 1 to skip the program's name.
    for (int i = 1; i < argc; ++i) {
        arguments.append(QByteArray(argv[i]));
    }
    return arguments;
}

QString ArgumentText(QByteArrayView argument) { return QString::fromLocal8Bit(argument); }

QByteArray QtOptionBytes(const QByteArray& argument) { return argument; }

}  // namespace tabulon
