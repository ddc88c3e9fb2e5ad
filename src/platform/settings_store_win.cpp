/*
 * Keeps settings as string values under one subkey of HKEY_CURRENT_USER through the wide registry
 * calls. RegistryBackend converts the subkey to UTF-16 once and each key on each call. Read asks
 * for a value's size and then fetches it. Write creates the subkey when needed before it sets the
 * value. Registry errors other than a missing or non-string value are thrown through
 * ThrowSystemError, and UserSettingsBackend binds the backend to one fixed subkey.
 */
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

#include "platform/failure.h"
#include "platform/settings_store.h"

namespace tabulon {
namespace {

std::wstring Wide(const QString& text) { return text.toStdWString(); }

class RegistryBackend : public SettingsBackend {
public:
    explicit RegistryBackend(const QString& subkey) : subkey_(Wide(subkey)) {}

    std::optional<QString> Read(const QString& key) const override {
        const std::wstring name = Wide(key);
        // A value written between the two calls may have grown: ask again until it fits.
        for (;;) {
            // With no buffer, the first call only reports the size in bytes that the value needs,
            // terminating NUL included.
            DWORD size = 0;
            LSTATUS status = ::RegGetValueW(HKEY_CURRENT_USER, subkey_.c_str(), name.c_str(),
                                            RRF_RT_REG_SZ, nullptr, nullptr, &size);
            // A missing subkey or value, or a value that is not REG_SZ, reads as no setting rather
            // than as a failure.
            if (status == ERROR_FILE_NOT_FOUND || status == ERROR_UNSUPPORTED_TYPE) {
                return std::nullopt;
            }
            if (status != ERROR_SUCCESS) {
                ThrowSystemError(static_cast<int>(status));
            }
            // The buffer is sized in wchar_t units from the byte count, so 12 bytes give 6 units.
            std::wstring text(size / sizeof(wchar_t), L'\0');
            status = ::RegGetValueW(HKEY_CURRENT_USER, subkey_.c_str(), name.c_str(), RRF_RT_REG_SZ,
                                    nullptr, text.data(), &size);
            if (status == ERROR_MORE_DATA) {
                continue;
            }
            if (status != ERROR_SUCCESS) {
                ThrowSystemError(static_cast<int>(status));
            }
            // The size counts the terminating NUL; what comes before it is the text, NULs within
            // included.
            text.resize(size / sizeof(wchar_t));
            if (!text.empty() && text.back() == L'\0') {
                text.pop_back();
            }
            return QString::fromStdWString(text);
        }
    }

    void Write(const QString& key, const QString& value) override {
        HKEY handle = nullptr;
        LSTATUS status =
            ::RegCreateKeyExW(HKEY_CURRENT_USER, subkey_.c_str(), 0, nullptr,
                              REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &handle, nullptr);
        if (status != ERROR_SUCCESS) {
            ThrowSystemError(static_cast<int>(status));
        }
        const std::wstring text = Wide(value);
        // The byte count includes the terminating NUL, so a 5-character value is written as (5 +
        // 1) * 2 = 12 bytes.
        status = ::RegSetValueExW(handle, Wide(key).c_str(), 0, REG_SZ,
                                  reinterpret_cast<const BYTE*>(text.c_str()),
                                  static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
        ::RegCloseKey(handle);
        // The handle is closed before the status is checked, so a failed write still releases it.
        if (status != ERROR_SUCCESS) {
            ThrowSystemError(static_cast<int>(status));
        }
    }

private:
    std::wstring subkey_;
};

}  // namespace

std::unique_ptr<SettingsBackend> RegistrySettingsBackend(const QString& subkey) {
    return std::make_unique<RegistryBackend>(subkey);
}

std::unique_ptr<SettingsBackend> UserSettingsBackend() {
    return RegistrySettingsBackend(
        QStringLiteral(R"(Software\VB and VBA Program Settings\Vantolske\Tabulon)"));
}

}  // namespace tabulon
