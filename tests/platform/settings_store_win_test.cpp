// The settings store in the registry, on a key of its own below HKEY_CURRENT_USER, beside what
// another program writes there with the registry's own calls.
#include <gtest/gtest.h>
#include <windows.h>

#include <QUuid>
#include <string>

#include "platform/settings_store.h"
#include "support/qt_printers.h"

namespace tabulon {
namespace {

class RegistrySettingsTest : public ::testing::Test {
protected:
    ~RegistrySettingsTest() override {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, subkey_.c_str());
        // Goes only once no other test's key is left in it.
        ::RegDeleteKeyW(HKEY_CURRENT_USER, kParent);
    }

    SettingsStore Store() const {
        return SettingsStore(RegistrySettingsBackend(QString::fromStdWString(subkey_)));
    }

    // Written as another program writes a string value.
    void WriteString(const wchar_t* name, const std::wstring& text) const {
        ASSERT_EQ(::RegSetKeyValueW(HKEY_CURRENT_USER, subkey_.c_str(), name, REG_SZ, text.c_str(),
                                    static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
    }

    // The value's type and its bytes as the registry holds them.
    std::pair<DWORD, std::wstring> Raw(const wchar_t* name) const {
        DWORD type = 0;
        DWORD size = 0;
        ::RegGetValueW(HKEY_CURRENT_USER, subkey_.c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &type,
                       nullptr, &size);
        std::wstring data(size / sizeof(wchar_t), L'\0');
        ::RegGetValueW(HKEY_CURRENT_USER, subkey_.c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &type,
                       data.data(), &size);
        return {type, data};
    }

    static constexpr const wchar_t* kParent = L"Software\\Tabulon tests";
    const std::wstring subkey_ =
        std::wstring(kParent) + L"\\" + QUuid::createUuid().toString().toStdWString();
};

TEST_F(RegistrySettingsTest, shouldReadWhatAnotherProgramStoredAsAString) {
    WriteString(L"Text2", L"@; é");
    WriteString(L"Delimiter", L"3");
    const SettingsStore store = Store();
    EXPECT_EQ(store.ReadSetting(QStringLiteral("Text2"), QStringLiteral("|")),
              QStringLiteral("@; é"));
    EXPECT_EQ(store.ReadSetting(QStringLiteral("Delimiter"), 1), QStringLiteral("3"));
    EXPECT_EQ(store.ReadSetting(QStringLiteral("Extension"), QStringLiteral("csv")),
              QStringLiteral("csv"));
}

TEST_F(RegistrySettingsTest, shouldWriteEachValueAtOnceAsAStringNamedAsItsKey) {
    SettingsStore store = Store();
    const QString folder = QStringLiteral("C:\\Users\\Zoë\\Desktop\\Ω ") + QChar(0x0001);
    store.WriteSetting(QStringLiteral("Output Folder"), folder);
    store.WriteSetting(QStringLiteral("Text2"), QStringLiteral("@"));
    store.WriteSetting(QStringLiteral("Snapshot"), QString());
    EXPECT_EQ(Raw(L"Output Folder"), std::make_pair(DWORD{REG_SZ}, folder.toStdWString() + L'\0'));
    // Written as typed: nothing marks a leading "@" or an empty text.
    EXPECT_EQ(Raw(L"Text2"), std::make_pair(DWORD{REG_SZ}, std::wstring(L"@\0", 2)));
    EXPECT_EQ(Raw(L"Snapshot"), std::make_pair(DWORD{REG_SZ}, std::wstring(1, L'\0')));
    const SettingsStore reopened = Store();
    EXPECT_EQ(reopened.ReadSetting(QStringLiteral("Output Folder"), QString()), folder);
    EXPECT_EQ(reopened.ReadSetting(QStringLiteral("Snapshot"), QStringLiteral("x")), QString());
}

}  // namespace
}  // namespace tabulon
