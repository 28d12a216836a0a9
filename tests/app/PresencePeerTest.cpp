// Presence of SIP stations end to end: the main window with the real
// controller and engine connects a SIP station at kamailio's presence
// server; the station chooser names the five most recently used of eight
// dated SIP stations and the studio itself (used now), the engine
// subscribes to exactly those, and after
// kamailio's NOTIFYs their rows carry a state's icon. (The engine reports
// every watched party as offline.)
#include "app/LiveWindow.h"
#include "app/MainWindow.h"
#include "app/common/DialogRunner.h"
#include "controller/CLiveLib.h"
#include "engine/base/Trace.h"
#include "platform/audio/VirtualAudioBackend.h"
#include "stations/choosestation.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/FreePort.h"
#include "tests/support/KamailioRegistrar.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

constexpr const char *kOurUser = "orvi";
constexpr const char *kOurPassword = "orvi-secret";
constexpr const char *kDevice = "Virtual";

TEST(PresencePeer, TheEngineWatchesTheChoosersStationsAndTheirRowsShowTheState) {
    apptest::XdgSandbox sandbox;
    auto backend = std::make_shared<orviaudio::VirtualAudioBackend>();
    orviaudio::VirtualDeviceSetup device;
    device.name = kDevice;
    device.inputBuffers = {2};
    device.outputBuffers = {2};
    backend->addDevice(device);
    orviaudio::SetProcessAudioBackend(backend);
    std::vector<QString> boxes;
    SetMessageBoxRunner([&boxes](QMessageBox *box) {
        boxes.push_back(box->text());
        return int(QMessageBox::Ok);
    });

    SetTraceFileName((sandbox.tmpDir() + "/libtrace.txt").c_str());
    TraceLevel = 2;
    KamailioRegistrar kamailio(std::map<std::string, std::string>{{kOurUser, kOurPassword}});
    kamailio.EnablePresence(60);
    // The watched addresses name no port: their SUBSCRIBEs go to port 5060
    // of the server's host.
    const std::string host = "127.0.0.29";
    kamailio.AlsoListenOnUdp(host + ":5060");
    std::string error;
    ASSERT_TRUE(kamailio.Start(&error)) << error;
    const std::string server = host;

    // The studio to connect, and eight stations on the server's host used
    // at these times; the text order of the dates is not their time order.
    const QDateTime dates[] = {
        {QDate(2023, 12, 30), QTime(10, 0)},  {QDate(2024, 1, 2), QTime(10, 0)},
        {QDate(2023, 12, 31), QTime(23, 59)}, {QDate(2024, 3, 10), QTime(10, 0)},
        {QDate(2022, 6, 1), QTime(10, 0)},    {QDate(2024, 1, 1), QTime(0, 1)},
        {QDate(2023, 11, 11), QTime(10, 0)},  {QDate(2024, 2, 29), QTime(10, 0)}};
    std::string book = "profile,Server,User,Protocol,Encoder,\n\r";
    book += "\"Studio\",studio@" + server + ",Default user,nacip,G722,\n\r";
    {
        QSettings settings(QString::fromStdString(sandbox.settingsFile()), QSettings::IniFormat);
        for (int i = 0; i < 8; ++i) {
            book +=
                "\"S" + std::to_string(i) + "\"," + std::to_string(100 + i) + ",,nacip,G722,\n\r";
            settings.setValue(QString("LastUsed/S%1").arg(i),
                              QLocale::system().toString(dates[i], QLocale::ShortFormat));
        }
        settings.setValue("Stations/lastphonebook", "local.csv");
        settings.setValue("Stations/laststation", "Studio");
    }
    const QString folder = QString::fromStdString(sandbox.dataFolder()) + "Phonebooks/";
    ASSERT_TRUE(QDir().mkpath(folder));
    testsupport::WriteFile((folder + "local.csv").toStdString(), book);

    {
        MainWindow window;
        choosestation *chooser = window.stationChooser();
        CLiveLib *c = window.controller();
        ASSERT_EQ(std::string(chooser->currentProfile.name), "Studio");
        // The settings the main window hands on: our account at kamailio,
        // presence on for the five last connected.
        chooser->setSipServer(QString::fromStdString(server), kOurUser);
        chooser->setPresence(true, 5);
        OrviAudioDevice chosen(false);
        chosen.name = kDevice;
        chosen.channels = {AudioChannel{0, "L"}, AudioChannel{1, "R"}};
        c->NewAudioIO("Virtual", chosen, chosen, 0, 0, 0);
        c->SetDefaultUser(kOurUser, kOurPassword, "Orvi presence");
        c->sipServer = QByteArray::fromStdString(server);
        c->presenceOn = true;
        c->localPort = testsupport::FreeRtpPortPair();
        window.show();

        // What the chooser answers the controller, seen after it.
        QStringList listed;
        QObject::connect(c, &CLiveLib::getSubscriptionNames,
                         [&listed](QStringList *names, const QString &) { listed = *names; });

        window.liveView()->findChild<QPushButton *>("ConnectButton")->setChecked(true);
        std::set<std::string> targets;
        int initial = 0;
        const auto subscribed = [&] {
            targets.clear();
            initial = 0;
            for (const LoggedSubscribe &s : kamailio.Subscribes()) {
                if (s.toTag.empty()) {
                    ++initial;
                    targets.insert(s.requestUri);
                }
            }
            return initial >= 5 && kamailio.NotifyAnswers().size() >= 5;
        };
        EXPECT_TRUE(apptest::ProcessEventsUntil(subscribed, 10000))
            << kamailio.Log() << testsupport::ReadFile(sandbox.tmpDir() + "/libtrace.txt");
        // The connecting studio counts as used now.
        EXPECT_EQ(listed, (QStringList{"105@127.0.0.29", "101@127.0.0.29", "107@127.0.0.29",
                                       "103@127.0.0.29", "studio@127.0.0.29"}));
        std::set<std::string> expected;
        for (const QString &name : listed) {
            expected.insert("sip:" + name.toStdString());
        }
        EXPECT_EQ(initial, 5);
        EXPECT_EQ(targets, expected);

        const qint64 offline = chooser->iconPresenceOffline.cacheKey();
        const auto rowIcon = [chooser](int entry) {
            const QTreeWidgetItem *row = chooser->getItem(0, entry);
            return row != nullptr ? row->icon(0).cacheKey() : -1;
        };
        // Rows of S5, S1, S7, S3 and the studio (S0 to S7 are entries 1 to 8).
        const std::vector<int> watched{6, 2, 8, 4, 0};
        EXPECT_TRUE(apptest::ProcessEventsUntil(
            [&] {
                for (const int entry : watched) {
                    if (rowIcon(entry) != offline) {
                        return false;
                    }
                }
                return true;
            },
            5000));
        for (const int entry : {1, 3, 5, 7}) {
            EXPECT_NE(rowIcon(entry), offline) << "entry " << entry << " is not watched";
            EXPECT_EQ(chooser->phoneBooks[0]->entry(entry)->presenceState, kPresenceNoState);
        }
        for (const int entry : watched) {
            EXPECT_EQ(chooser->phoneBooks[0]->entry(entry)->presenceState, 0);
        }
        window.liveView()->findChild<QPushButton *>("ConnectButton")->setChecked(false);
        apptest::ProcessEventsUntil([] { return false; }, 300);
    }
    TraceLevel = 0;
    SetMessageBoxRunner({});
    orviaudio::SetProcessAudioBackend(nullptr);
}

} // namespace
