#include "tests/settings/SettingsStoreFixture.h"

#include "app/common/AppGlobals.h"
#include "app/common/SettingsFile.h"
#include "settings/CredentialScrambler.h"

#include <QCoreApplication>
#include <QSettings>

#include <cstring>

namespace settingstest {

void SettingsStoreTest::SetUp() {
    sandbox_ = std::make_unique<apptest::XdgSandbox>();
    std::memset(UUIDbuf, 0, sizeof UUIDbuf);
    OpenStore();
}

void SettingsStoreTest::TearDown() {
    CloseStore();
    sandbox_.reset();
}

void SettingsStoreTest::OpenStore() {
    inisettings = new QSettings(QSettings::NativeFormat, QSettings::UserScope,
                                QStringLiteral("Brantwell"), QCoreApplication::applicationName());
    KeepSettingsFilePrivate(inisettings->fileName());
}

void SettingsStoreTest::CloseStore() {
    delete inisettings;
    inisettings = nullptr;
}

void SettingsStoreTest::Seed(const std::map<QString, QVariant> &values) {
    for (const auto &[key, value] : values) {
        inisettings->setValue(key, value);
    }
    inisettings->sync();
}

} // namespace settingstest
