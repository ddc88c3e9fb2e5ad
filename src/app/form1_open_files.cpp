// Files handed over on the command line, as a file manager's "Open With" does.
#include <QDir>

#include "app/form1.h"
#include "filelist/command_line_files.h"

namespace tabulon {

void Form1::OpenFiles(const QByteArrayList& arguments) {
    const NamedFiles named = CommandLineFiles(arguments, QDir::currentPath());
    for (const QString& name : named.unreadableNames) {
        desktop_.ShowMessage(UnreadableNameRefusal(name));
    }
    for (const QString& path : named.paths) {
        listView1_->Append(path);
    }
}

}  // namespace tabulon
