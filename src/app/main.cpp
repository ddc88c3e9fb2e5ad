// Starts Tabulon: the real Desktop and settings store, the main window, its start-up, and the
// event loop until the window is closed.
#include <QApplication>

#include "app/form1.h"
#include "platform/error_report.h"
#include "platform/qt_desktop.h"
#include "platform/settings_store.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    tabulon::QtDesktop desktop;
    tabulon::SettingsStore settings;
    tabulon::Form1 form(
        {desktop, settings, QCoreApplication::applicationDirPath(), tabulon::ProductWebAddress()});
    desktop.SetOwner(&form);
    form.Form_Load();
    form.show();
    return QApplication::exec();
}
