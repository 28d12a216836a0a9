// The remote configuration in the running program: the main window's source
// reads the location set in the settings file when the event loop starts,
// and the station chooser fetches the configuration's phone book from
// python3's web server on loopback, whose log shows the GET.
#include "app/MainWindow.h"
#include "app/common/AppGlobals.h"
#include "app/common/DialogRunner.h"
#include "settings/Options.h"
#include "settings/RemoteConfigSource.h"
#include "settings/swupdate.h"
#include "tests/settings/SettingsStoreFixture.h"
#include "tests/stations/download/DownloadFixture.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QSettings>
#include <QSignalSpy>

#include <cstring>

namespace {

// The address of the phone book stands only in config.json, and the location of config.json only
// in the settings file. A GET for /book.csv in the server's log therefore proves that the whole
// chain ran.
TEST(RemoteConfigWindowPeer, ThePhoneBookOfTheConfigurationIsFetchedByTheChooser) {
    apptest::XdgSandbox sandbox;
    // UUIDbuf is global, so bytes left by earlier code in the process would otherwise carry over
    // into this test.
    std::memset(UUIDbuf, 0, sizeof UUIDbuf);
    downloadtest::PhonebookServer server(downloadtest::PhonebookServer::Tls::None);
    std::string why;
    ASSERT_TRUE(server.Start(&why)) << why;
    server.ServeFile("book.csv", "profile,Server,User,Password\nStudio,studio.example,,\n");
    testsupport::TempDir dir;
    const std::string config = dir.File("config.json");
    testsupport::WriteFile(config, "{\"pb_url\": \"" + server.Base().toStdString() +
                                       "/book.csv\", \"sip_srv\": \"sip.example\"}");
    {
        // The inner scope matters: the destructor of QSettings writes the value out, so it is in
        // the file before the window is made.
        QSettings before(QSettings::NativeFormat, QSettings::UserScope, "Brantwell",
                         QCoreApplication::applicationName());
        before.setValue("Options/RemoteConfigURL", QString::fromStdString(config));
    }
    SetMessageBoxRunner([](QMessageBox *) { return int(QMessageBox::Ok); });
    {
        MainWindow window;
        ASSERT_NE(window.configSource(), nullptr);
        ASSERT_NE(window.updateDialog(), nullptr);
        EXPECT_FALSE(window.updateDialog()->isVisible());
        // The spy is attached before events are processed, so a delivery from the event loop
        // cannot be missed.
        QSignalSpy delivered(window.configSource(), &RemoteConfigSource::updateWithJSON);
        EXPECT_TRUE(apptest::ProcessEventsUntil(
            [&] {
                for (const downloadtest::SeenRequest &get : server.Requests()) {
                    if (get.path == "/book.csv") {
                        return true;
                    }
                }
                return false;
            },
            10000));
        EXPECT_EQ(delivered.count(), 1);
        EXPECT_EQ(window.options()->m_DefaultSipServer, "sip.example");
    }
    // Reset only after the window is gone, so that a box raised while it closes is still answered.
    SetMessageBoxRunner({});
    EXPECT_EQ(settingstest::CrudiniGet(sandbox.settingsFile(), "Options", "DefaultSipServer"),
              "sip.example");
}

} // namespace
