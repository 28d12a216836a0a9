/*
 * Gives a test its own settings store: a sandbox of XDG folders and the global inisettings opened
 * inside it, taken down in reverse order. Seed writes values through to the file and CrudiniGet
 * reads a file with a separate program, so a test can check what reached the disk.
 */
#include "tests/settings/SettingsStoreFixture.h"

#include "app/common/AppGlobals.h"
#include "app/common/SettingsFile.h"
#include "settings/CredentialScrambler.h"
#include "tests/support/PeerProcess.h"

#include <QCoreApplication>
#include <QSettings>

#include <cstring>

namespace settingstest {

void SettingsStoreTest::SetUp() {
    // The sandbox comes first, because QSettings derives its file's place from the XDG folders.
    sandbox_ = std::make_unique<apptest::XdgSandbox>();
    std::memset(UUIDbuf, 0, sizeof UUIDbuf);
    OpenStore();
}

void SettingsStoreTest::TearDown() {
    // Deleting the store writes pending values, so its folder must still exist.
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

std::optional<std::string> CrudiniGet(const std::string &file, const std::string &section,
                                      const std::string &key) {
    std::string printed;
    // An empty value gives an empty string, not nullopt.
    if (testsupport::RunProgram("crudini", {"--get", file, section, key}, &printed) != 0) {
        return std::nullopt;
    }
    while (!printed.empty() && (printed.back() == '\n' || printed.back() == ' ')) {
        printed.pop_back();
    }
    return printed;
}

} // namespace settingstest
