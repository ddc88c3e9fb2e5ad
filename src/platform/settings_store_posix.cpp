/*
 * Keeps user settings in the INI file whose path QSettings picks for the user scope.
 */
#include <QSettings>

#include "platform/settings_store.h"

namespace tabulon {

std::unique_ptr<SettingsBackend> UserSettingsBackend() {
    return IniSettingsBackend(
        QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Vantolske"))
            .fileName());
}

}  // namespace tabulon
