// A settings store of its own for each test of the settings: private XDG
// folders, the program's store in them as the main window opens it, and the
// scrambler's key zero.
#pragma once

#include "tests/app/AppTestSupport.h"

#include <QVariant>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace settingstest {

class SettingsStoreTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the program's store (inisettings) as the main window does:
    // private, in the sandbox's configuration folder.
    void OpenStore();
    // Writes the store to its file and closes it.
    void CloseStore();
    // Sets keys in the store and writes them to its file.
    void Seed(const std::map<QString, QVariant> &values);

    std::string settingsFile() const { return sandbox_->settingsFile(); }

    std::unique_ptr<apptest::XdgSandbox> sandbox_;
};

// A key of a settings file as crudini reads it (final line ends and blanks
// dropped); none when crudini finds no such key.
std::optional<std::string> CrudiniGet(const std::string &file, const std::string &section,
                                      const std::string &key);

// The widget of that object name in the dialog; fails the test when absent.
template <typename Widget> Widget *Field(const QWidget &dialog, const char *name) {
    Widget *widget = dialog.findChild<Widget *>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

} // namespace settingstest
