// The per-user store of string settings under application "Vantolske", section "Tabulon".
// Every write reaches the file at once, so a crash after a write keeps the value.
#pragma once

#include <QString>
#include <memory>

class QSettings;

namespace tabulon {

class SettingsStore {
public:
    // The user's own store (INI format, user scope), private to the user.
    SettingsStore();
    // A store in the given INI file, for tests and tools.
    explicit SettingsStore(const QString& iniFilePath);
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;
    ~SettingsStore();

    // The stored text, or `defaultValue` when the key was never written.
    QString ReadSetting(const QString& key, const QString& defaultValue) const;
    // A numeric default is given back as its decimal text.
    QString ReadSetting(const QString& key, int defaultValue) const;
    void WriteSetting(const QString& key, const QString& value);

    QString FilePath() const;

private:
    std::unique_ptr<QSettings> settings_;
};

}  // namespace tabulon
