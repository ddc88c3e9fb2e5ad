// Files handed over on the command line, as a file manager's "Open With" does.
#include <QDir>

#include "app/form1.h"
#include "filelist/command_line_files.h"

namespace tabulon {

void Form1::OpenFiles(const QStringList& arguments) {
    for (const QString& path : CommandLineFiles(arguments, QDir::currentPath())) {
        listView1_->Append(path);
    }
}

}  // namespace tabulon
