// Starts Tabulon: the real Desktop and settings store, the main window, its start-up, the files
// named on the command line, and the event loop until the window is closed.
#include <QApplication>

#include "app/form1.h"
#include "platform/error_report.h"
#include "platform/qt_desktop.h"
#include "platform/settings_store.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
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
    form.OpenFiles(QCoreApplication::arguments().mid(1));
    return QApplication::exec();
}
