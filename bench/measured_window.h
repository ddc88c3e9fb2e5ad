// The real main window for the window benchmarks: offscreen unless there is a display, with the
// measuring Desktop answering its boxes. Its settings file and program folder are those in the
// folder WINDOW_HOME names, kept from run to run as a returning user's are (give it a Samples
// folder, as an installed program has); without it, a scratch folder as at a first start.
#pragma once

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>

#include "app/form1.h"
#include "measuring_desktop.h"
#include "platform/settings_store.h"

namespace bench {

// Call before the QApplication is made.
inline void UseOffscreenWithoutDisplay() {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr && std::getenv("DISPLAY") == nullptr) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
}

struct MeasuredWindow {
    MeasuredWindow() {
        desktop.SetOwner(&form);
        form.Form_Load();
    }

    template <class Control>
    Control& Get(const char* name) {
        return *form.findChild<Control*>(QLatin1String(name));
    }

    static QString Home(const QTemporaryDir& scratch) {
        const char* const home = std::getenv("WINDOW_HOME");
        return home != nullptr ? QString::fromLocal8Bit(home) : scratch.path();
    }

    QTemporaryDir scratch;
    QString home = Home(scratch);
    tabulon::SettingsStore settings{home + QStringLiteral("/settings.ini")};
    MeasuringDesktop desktop;
    tabulon::Form1 form{{desktop, settings, home, QString()}};
};

}  // namespace bench
