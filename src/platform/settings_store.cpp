/*
 * Settings are kept as text by key, either in an INI file through QSettings or in whatever backend
 * the store is handed. SettingsStore forwards each read and write to its backend and supplies the
 * caller's default when a key holds nothing. The INI backend puts every key under group Tabulon,
 * syncs each write at once and then leaves the file readable and writable by its owner only.
 */
#include "platform/settings_store.h"

#include <QFile>
#include <QSettings>
#include <utility>

namespace tabulon {
namespace {

class IniBackend : public SettingsBackend {
public:
    explicit IniBackend(const QString& path) : settings_(path, QSettings::IniFormat) {}

    std::optional<QString> Read(const QString& key) const override {
        const QVariant value = settings_.value(KeyPath(key));
        // A key never written gives an invalid QVariant, so an empty text that was stored still
        // comes back as a value.
        if (!value.isValid()) {
            return std::nullopt;
        }
        return value.toString();
    }

    void Write(const QString& key, const QString& value) override {
        settings_.setValue(KeyPath(key), value);
        // Written through at once, so a crash right after a change keeps it.
        settings_.sync();
        // The store holds the user's folders; nobody else needs to read it.
        QFile::setPermissions(settings_.fileName(), QFile::ReadOwner | QFile::WriteOwner);
    }

private:
    // Key Width becomes Tabulon/Width, which lands in section Tabulon of the INI file.
    static QString KeyPath(const QString& key) { return QStringLiteral("Tabulon/") + key; }

    QSettings settings_;
};

}  // namespace

std::unique_ptr<SettingsBackend> IniSettingsBackend(const QString& iniFilePath) {
    return std::make_unique<IniBackend>(iniFilePath);
}

SettingsStore::SettingsStore() : SettingsStore(UserSettingsBackend()) {}

SettingsStore::SettingsStore(const QString& iniFilePath)
    : SettingsStore(IniSettingsBackend(iniFilePath)) {}

SettingsStore::SettingsStore(std::unique_ptr<SettingsBackend> backend)
    : backend_(std::move(backend)) {}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::ReadSetting(const QString& key, const QString& defaultValue) const {
    // The default is used only when Read gave nothing; a stored empty text is returned as it is.
    return backend_->Read(key).value_or(defaultValue);
}

QString SettingsStore::ReadSetting(const QString& key, int defaultValue) const {
    return ReadSetting(key, QString::number(defaultValue));
}

void SettingsStore::WriteSetting(const QString& key, const QString& value) {
    backend_->Write(key, value);
}

}  // namespace tabulon
