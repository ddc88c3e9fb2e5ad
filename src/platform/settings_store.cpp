#include "platform/settings_store.h"

#include <QFile>
#include <QSettings>

namespace tabulon {
namespace {

const QString kApplication = QStringLiteral("Vantolske");
const QString kSection = QStringLiteral("Tabulon");

QString KeyPath(const QString& key) { return kSection + QLatin1Char('/') + key; }

}  // namespace

SettingsStore::SettingsStore()
    : settings_(
          std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, kApplication)) {}

SettingsStore::SettingsStore(const QString& iniFilePath)
    : settings_(std::make_unique<QSettings>(iniFilePath, QSettings::IniFormat)) {}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::ReadSetting(const QString& key, const QString& defaultValue) const {
    return settings_->value(KeyPath(key), defaultValue).toString();
}

QString SettingsStore::ReadSetting(const QString& key, int defaultValue) const {
    return ReadSetting(key, QString::number(defaultValue));
}

void SettingsStore::WriteSetting(const QString& key, const QString& value) {
    settings_->setValue(KeyPath(key), value);
    // Written through at once, so a crash right after a change keeps it.
    settings_->sync();
    // The store holds the user's folders; nobody else needs to read it.
    QFile::setPermissions(settings_->fileName(), QFile::ReadOwner | QFile::WriteOwner);
}

QString SettingsStore::FilePath() const { return settings_->fileName(); }

}  // namespace tabulon
