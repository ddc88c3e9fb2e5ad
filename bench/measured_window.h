// The real main window for the window benchmarks: offscreen unless there is a display, over a
// scratch settings file, with the measuring Desktop answering its boxes.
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

    QTemporaryDir scratch;
    tabulon::SettingsStore settings{scratch.filePath(QStringLiteral("settings.ini"))};
    MeasuringDesktop desktop;
    tabulon::Form1 form{{desktop, settings, scratch.path(), QString()}};
};

}  // namespace bench
