// The per-user store of string settings under application "Vantolske", section "Tabulon".
// Every write reaches the store at once, so a crash after a write keeps the value.
#pragma once

#include <QString>
#include <memory>
#include <optional>

namespace tabulon {

// Where the values live: one text per key, read and written through at once.
class SettingsBackend {
public:
    virtual ~SettingsBackend() = default;
    // The stored text; nothing when the key was never written.
    virtual std::optional<QString> Read(const QString& key) const = 0;
    virtual void Write(const QString& key, const QString& value) = 0;
};

// Section "Tabulon" of an INI file, private to the user.
std::unique_ptr<SettingsBackend> IniSettingsBackend(const QString& iniFilePath);
// The user's own store: on Windows the registry key HKEY_CURRENT_USER\Software\VB and VBA
// Program Settings\Vantolske\Tabulon, a REG_SZ value per key, so values already kept there are
// taken up; elsewhere the user's INI file.
std::unique_ptr<SettingsBackend> UserSettingsBackend();
#ifdef _WIN32
// Values of the key HKEY_CURRENT_USER\`subkey`, a REG_SZ value per key.
std::unique_ptr<SettingsBackend> RegistrySettingsBackend(const QString& subkey);
#endif

class SettingsStore {
public:
    SettingsStore();
    // A store in the given INI file, for tests and tools.
    explicit SettingsStore(const QString& iniFilePath);
    explicit SettingsStore(std::unique_ptr<SettingsBackend> backend);
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;
    ~SettingsStore();

    // The stored text, or `defaultValue` when the key was never written.
    QString ReadSetting(const QString& key, const QString& defaultValue) const;
    // A numeric default is given back as its decimal text.
    QString ReadSetting(const QString& key, int defaultValue) const;
    void WriteSetting(const QString& key, const QString& value);

private:
    std::unique_ptr<SettingsBackend> backend_;
};

}  // namespace tabulon
