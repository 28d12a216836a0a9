// Real calls from the main window on an X server (Xvfb), driven by clicks:
// kamailio registers the program's account and relays, baresip is the
// studio that answers calls by itself, calls the program and hangs up; the
// program runs with the real engine on the virtual audio device in real
// time. A station is handed over as the station chooser does it.
#include "app/LevelMeter.h"
#include "app/LiveWindow.h"
#include "app/MainWindow.h"
#include "app/RingSound.h"
#include "app/callwarning.h"
#include "app/xplatform.h"
#include "app/SingleInstance.h"
#include "app/asktocall.h"
#include "settings/AudioChoice.h"
#include "settings/HostUuid.h"
#include "settings/Options.h"
#include "app/common/AppGlobals.h"
#include "app/common/DialogRunner.h"
#include "controller/CLiveLib.h"
#include "platform/audio/VirtualAudioBackend.h"
#include "tests/app/AppTestSupport.h"
#include "tests/platform/audio/AsoundrcHome.h"
#include "tests/support/BaresipPeer.h"
#include "tests/support/FreePort.h"
#include "tests/support/KamailioRegistrar.h"
#include "tests/support/PeerProcess.h"

#include <QDir>
#include <QImage>
#include <QLayout>
#include <QSettings>
#include <QSharedMemory>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr const char *kOurUser = "orvi";
constexpr const char *kOurPassword = "orvi-secret";
constexpr const char *kStudioPassword = "studio-secret";
constexpr const char *kDevice = "Virtual";

std::string Loopback(int port) { return "127.0.0.1:" + std::to_string(port); }

// A home whose .asoundrc gives a program the test starts a null ALSA device
// ("orvinull") to open without a sound card; the test's own HOME comes back
// when it goes.
class NullSoundHome {
  public:
    NullSoundHome() = default;
    ~NullSoundHome() {
        if (savedHome_) {
            ::setenv("HOME", savedHome_->c_str(), 1);
        } else {
            ::unsetenv("HOME");
        }
    }
    NullSoundHome(const NullSoundHome &) = delete;
    NullSoundHome &operator=(const NullSoundHome &) = delete;

    static constexpr const char *kDevice = "orvinull";

  private:
    static std::optional<std::string> Home() {
        const char *home = std::getenv("HOME");
        return home != nullptr ? std::optional<std::string>(home) : std::nullopt;
    }

    std::optional<std::string> savedHome_ = Home(); // before home_ sets it
    testsupport::AsoundrcHome home_;
};

// Ends the program xdg-open started, also when a check failed: the program
// by its process id once known, then xdg-open, which waits for it and ends
// after it; xdg-open's process group (the program's too) when the program
// was not found or xdg-open does not end.
class StartedProgramEnd {
  public:
    explicit StartedProgramEnd(testsupport::PeerProcess *opener) : opener_(opener) {}
    ~StartedProgramEnd() { Now(); }
    StartedProgramEnd(const StartedProgramEnd &) = delete;
    StartedProgramEnd &operator=(const StartedProgramEnd &) = delete;

    void Found(int pid) { pid_ = pid; }
    void Now() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            pid_ = 0;
            opener_->Wait(10s); // stops the group when the time is up
        }
        opener_->Stop();
    }

  private:
    testsupport::PeerProcess *opener_;
    int pid_ = 0;
};

QString ImageOf(const char *name) {
    return QStringLiteral("QPushButton{border-image: url(:/%1);}").arg(name);
}

// The program's parts for one test: private folders, the virtual device
// in real time with a tone as the microphone, the main window with the
// account registered at kamailio, and what the view shows and asks.
class RealCall : public ::testing::Test {
  protected:
    void SetUp() override {
        backend_ = std::make_shared<orviaudio::VirtualAudioBackend>(orviaudio::VirtualClock::RealTime);
        orviaudio::VirtualDeviceSetup device;
        device.name = kDevice;
        device.inputBuffers = {2};
        device.outputBuffers = {2};
        backend_->addDevice(device);
        orviaudio::SignalSetup tone;
        tone.kind = orviaudio::SignalKind::Sine;
        tone.frequencyHz = 1000;
        tone.amplitude = 0.25;
        backend_->setInputSignal(kDevice, tone);
        orviaudio::SetProcessAudioBackend(backend_);
        SetMessageBoxRunner([this](QMessageBox *box) {
            boxes_.push_back(box->windowTitle() + " | " + box->text());
            return boxAnswer_;
        });
    }
    void TearDown() override {
        window_.reset();
        SetMessageBoxRunner({});
        orviaudio::SetProcessAudioBackend(nullptr);
    }

    // kamailio as registrar and proxy; baresip registered at it as the studio.
    void StartPeers(bool refuseRegistrations = false) {
        kamailio_.EnableProxy();
        if (refuseRegistrations) {
            kamailio_.RefuseRegistrations();
        }
        std::string error;
        ASSERT_TRUE(kamailio_.Start(&error)) << error;
        if (refuseRegistrations) {
            return;
        }
        baresip_.RegisterAt(Loopback(kamailio_.UdpPort()), kStudioPassword);
        ASSERT_TRUE(baresip_.Start(&error)) << error;
        ASSERT_TRUE(apptest::ProcessEventsUntil([this] { return kamailio_.ContactCount() == 1; },
                                                5000))
            << baresip_.Log() << kamailio_.Log();
    }

    // The main window, its account and audio device, shown, with the
    // station handed over: the studio through kamailio, or one that only
    // takes calls at the account's server.
    void OpenWindow(const std::string &server) {
        window_ = std::make_unique<MainWindow>();
        CLiveLib *c = window_->controller();
        OrviAudioDevice chosen(false);
        chosen.name = kDevice;
        chosen.channels = {AudioChannel{0, "L"}, AudioChannel{1, "R"}};
        c->NewAudioIO("Virtual", chosen, chosen, 0, 0, 0);
        c->SetDefaultUser(kOurUser, kOurPassword, "Orvi view");
        c->sipServer = QByteArray::fromStdString(Loopback(kamailio_.UdpPort()));
        c->localPort = testsupport::FreeRtpPortPair();
        QObject::connect(c, &CLiveLib::UpdateCall, [this](const QString &text, int code) {
            codes_.push_back(code);
            texts_.push_back(text.toStdString());
        });

        std::memset(&station_, 0, sizeof(station_));
        std::strcpy(station_.name, "Studio");
        std::snprintf(station_.server, sizeof(station_.server), "%s", server.c_str());
        std::strcpy(station_.user, "Default user");
        station_.protocol = 34;
        station_.encoder = 9; // G.722
        station_.channels = 1;
        station_.sampleRate = 48000;
        station_.bitrate = 64000;
        station_.jitter = 100;
        station_.reqCodec = 255;
        station_.answerMode = 255;
        c->NewProfile(&station_);
        live()->NewProfile(&station_, 0);

        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }

    LiveWindow *live() const { return window_->liveView(); }
    QPushButton *Button(const char *name) const { return live()->findChild<QPushButton *>(name); }
    bool Coded(int code) const { return std::count(codes_.begin(), codes_.end(), code) > 0; }
    bool WaitForCode(int code, int timeoutMs) {
        return apptest::ProcessEventsUntil([this, code] { return Coded(code); }, timeoutMs);
    }
    std::string Codes() const {
        std::string out;
        for (size_t i = 0; i < codes_.size(); ++i) {
            out += std::to_string(codes_[i]) + "(" + texts_[i] + ") ";
        }
        return out;
    }
    // The program as the desktop's handler of station links, the way
    // scripts/run.sh registers it, for xdg-open's generic mode.
    void RegisterLinkHandler() {
        const QString applications =
            QString::fromStdString(sandbox_.dataHome()) + "/applications";
        ASSERT_TRUE(QDir().mkpath(applications));
        testsupport::WriteFile((applications + "/qxnav.desktop").toStdString(),
                               std::string("[Desktop Entry]\nType=Application\nName=qxnav\nExec=") +
                                   QXNAV_PATH + " %u\nMimeType=x-scheme-handler/orvi;\n"
                                                "NoDisplay=true\n");
        for (const char *name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                 "GNOME_DESKTOP_SESSION_ID", "BROWSER", "WAYLAND_DISPLAY"}) {
            ::unsetenv(name);
        }
        ::setenv("XDG_DATA_DIRS", sandbox_.tmpDir().c_str(), 1);
        ASSERT_TRUE(testsupport::RunTool("xdg-mime",
                                         {"default", "qxnav.desktop", "x-scheme-handler/orvi"}));
    }
    std::string StudioLink() const {
        return "orvi://127.0.0.1?Host=" + std::string(BaresipPeer::kUser) + "%40" +
               Loopback(kamailio_.UdpPort()) +
               "&Protocol=34&Name=Studio%20Link&Username=Default%20user";
    }
    std::string LinkBook() const {
        const std::string path = sandbox_.dataFolder() + "Phonebooks/URI.csv";
        return testsupport::FileExists(path) ? testsupport::ReadFile(path) : std::string();
    }

    // The settings a program started from here reads at its start, stored
    // in its settings file as the options and audio device dialogs store
    // them: our account at kamailio, a free RTP port pair and the device of
    // name `device` in both directions.
    void StoreAccountAndDevice(const char *device) {
        QSettings store(QString::fromStdString(sandbox_.settingsFile()), QSettings::IniFormat);
        store.setValue("Options/DefaultSipServer",
                       QString::fromStdString(Loopback(kamailio_.UdpPort())));
        GetUUID(); // the computer's key, as the program scrambles with it
        store.setValue("Options/eDefaultUser", Options::encrypt(kOurUser));
        store.setValue("Options/eDefaultPassword", Options::encrypt(kOurPassword));
        store.setValue("Options/RTPPort", testsupport::FreeRtpPortPair());
        AudioChoice choice; // the left and right channels of each
        choice.input.name = device;
        choice.output.name = device;
        SaveAudioChoice(&store, choice);
        store.sync();
        ASSERT_EQ(store.status(), QSettings::NoError) << sandbox_.settingsFile();
    }

    void Click(const char *button) { QTest::mouseClick(Button(button), Qt::LeftButton); }

    // REGISTERs of our account that ask to be forgotten.
    int Unregistrations() const { return kamailio_.Unregistrations(kOurUser); }

    // Places the call by clicking the microphone; true once it is up.
    bool CallTheStudio() {
        Click("MicButton");
        return WaitForCode(5, 10000) && baresip_.WaitForEvent("CALL_ESTABLISHED", 3000ms);
    }

    apptest::XdgSandbox sandbox_;
    std::shared_ptr<orviaudio::VirtualAudioBackend> backend_;
    KamailioRegistrar kamailio_{{{kOurUser, kOurPassword}, {BaresipPeer::kUser, kStudioPassword}}};
    BaresipPeer baresip_;
    std::unique_ptr<MainWindow> window_;
    StationProfile station_{};
    std::vector<int> codes_;
    std::vector<std::string> texts_;
    std::vector<QString> boxes_;
    int boxAnswer_ = QMessageBox::Yes;
};

TEST_F(RealCall, TheMicrophoneCallsTheStudioAndItsHangUpEndsTheCall) {
    ASSERT_NO_FATAL_FAILURE(StartPeers());
    ASSERT_NO_FATAL_FAILURE(
        OpenWindow(std::string(BaresipPeer::kUser) + "@" + Loopback(kamailio_.UdpPort())));
    ASSERT_TRUE(CallTheStudio()) << Codes() << baresip_.Log();
    EXPECT_TRUE(Button("MicButton")->isChecked());
    EXPECT_TRUE(apptest::ProcessEventsUntil(
        [this] { return Button("_LED")->styleSheet() == ImageOf("LEDGreen"); }, 5000))
        << "the studio's audio arrives";
    EXPECT_EQ(Button("MicButton")->styleSheet(), ImageOf("MicButtonOn"));
    EXPECT_EQ(Button("ConnectButton")->styleSheet(), ImageOf("ConnectButtonOn"));
    EXPECT_EQ(Button("DisplayAntenna")->styleSheet(), ImageOf("DisplayAntennaFull"));
    EXPECT_TRUE(boxes_.empty()) << boxes_.front().toStdString();

    const QString shot = apptest::ScreenshotPath("xvfb_live_view_on_air");
    std::string output;
    EXPECT_EQ(testsupport::RunProgram("import", {"-window", "root", "PNG24:" + shot.toStdString()},
                                      &output),
              0)
        << output;
    window_->grab().save(apptest::ScreenshotPath("xvfb_live_view_window_on_air"));

    ASSERT_TRUE(baresip_.Command("hangup"));
    ASSERT_TRUE(WaitForCode(0, 5000)) << Codes();
    EXPECT_TRUE(apptest::ProcessEventsUntil([this] { return !Button("MicButton")->isChecked(); },
                                            3000));
    EXPECT_EQ(Button("MicButton")->styleSheet(), ImageOf("MicButtonOff"));
    EXPECT_EQ(Button("Station")->text(), "Studio");
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(RealCall, TheStudioCallsAndTheMicrophoneAnswers) {
    ASSERT_NO_FATAL_FAILURE(StartPeers());
    ASSERT_NO_FATAL_FAILURE(OpenWindow("waitforcall"));
    Button("ConnectButton")->setChecked(true); // as a relay station or the call prompt does
    ASSERT_TRUE(WaitForCode(2, 5000)) << Codes() << kamailio_.Log();

    ASSERT_TRUE(baresip_.Command("dial", "sip:" + std::string(kOurUser) + "@" +
                                             Loopback(kamailio_.UdpPort())));
    std::set<QString> shown;
    apptest::ProcessEventsUntil(
        [&] {
            shown.insert(Button("Station")->text());
            return shown.size() >= 3;
        },
        4000);
    ASSERT_TRUE(Coded(1)) << Codes();
    const auto first = std::find(codes_.begin(), codes_.end(), 1) - codes_.begin();
    const QString caller = QString::fromStdString(texts_[first]);
    EXPECT_FALSE(caller.isEmpty());
    EXPECT_TRUE(shown.count("Incoming call from: " + caller)) << caller.toStdString();
    EXPECT_TRUE(shown.count(caller)) << "every second ring shows the caller alone";

    Click("MicButton");
    ASSERT_TRUE(WaitForCode(4, 5000)) << Codes();
    EXPECT_TRUE(baresip_.WaitForEvent("CALL_ESTABLISHED", 3000ms)) << baresip_.Log();
    EXPECT_EQ(Button("MicButton")->styleSheet(), ImageOf("MicButtonOn"));
    EXPECT_TRUE(Button("MicButton")->isChecked());

    codes_.clear();
    texts_.clear();
    ASSERT_TRUE(baresip_.Command("hangup"));
    ASSERT_TRUE(WaitForCode(0, 5000)) << Codes();
    EXPECT_TRUE(apptest::ProcessEventsUntil([this] { return !Button("MicButton")->isChecked(); },
                                            3000));
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(RealCall, ARefusedRegistrationShowsTheBoxAndReleasesConnect) {
    ASSERT_NO_FATAL_FAILURE(StartPeers(true));
    ASSERT_NO_FATAL_FAILURE(OpenWindow("waitforcall"));
    Button("ConnectButton")->setChecked(true);
    ASSERT_TRUE(WaitForCode(3, 5000)) << Codes() << kamailio_.Log();
    EXPECT_TRUE(apptest::ProcessEventsUntil([this] { return !boxes_.empty(); }, 2000));
    ASSERT_FALSE(boxes_.empty());
    EXPECT_EQ(boxes_.front(), "Connect error | Wrong user name or password.");
    EXPECT_FALSE(Button("ConnectButton")->isChecked());
    EXPECT_FALSE(live()->connectionTimer->isActive());
    EXPECT_EQ(live()->liveState, 0);
}

TEST_F(RealCall, ClosingTheWindowDuringACallEndsItAndUnregisters) {
    ASSERT_NO_FATAL_FAILURE(StartPeers());
    ASSERT_NO_FATAL_FAILURE(
        OpenWindow(std::string(BaresipPeer::kUser) + "@" + Loopback(kamailio_.UdpPort())));
    ASSERT_TRUE(CallTheStudio()) << Codes() << baresip_.Log();
    const int unregistrationsBefore = Unregistrations();

    boxAnswer_ = QMessageBox::Yes;
    EXPECT_TRUE(window_->close());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_TRUE(boxes_.front().startsWith("Button Guard | ")) << boxes_.front().toStdString();
    window_.reset(); // as main returns from the event loop
    EXPECT_TRUE(baresip_.WaitForEvent("CALL_CLOSED", 5000ms)) << baresip_.Log();
    EXPECT_TRUE(apptest::ProcessEventsUntil(
        [&] { return Unregistrations() > unregistrationsBefore; }, 3000))
        << kamailio_.Log();
}

// A link to the studio's account opened on the desktop: xdg-open starts the
// program through its registered desktop entry (as scripts/run.sh registers
// it), the new start hands the link to this running window, the station is
// stored in the link book and offered, and "Call" calls it.
TEST_F(RealCall, AnOpenedLinkToTheStudioIsStoredOfferedAndCalled) {
    ASSERT_NO_FATAL_FAILURE(StartPeers());
    ASSERT_NO_FATAL_FAILURE(OpenWindow("waitforcall"));
    // The account's server, as the settings give it: a link may use the
    // account only towards it.
    Options *options = window_->options();
    options->m_DefaultSipServer = QString::fromStdString(Loopback(kamailio_.UdpPort()));
    options->m_DefaultUser = kOurUser;
    options->m_DefaultPassword = kOurPassword;
    window_->SetOptions();

    // This window is the running instance a later start looks for.
    const apptest::InstanceMarkerCleanup cleanup(InstanceMarkerKey());
    QSharedMemory marker(InstanceMarkerKey());
    ASSERT_TRUE(marker.create(1)) << marker.errorString().toStdString();
    ASSERT_NO_FATAL_FAILURE(RegisterLinkHandler());

    testsupport::PeerProcess opener("xdg-open", {StudioLink()});
    std::string error;
    ASSERT_TRUE(opener.Start(&error)) << error;
    EXPECT_TRUE(apptest::ProcessEventsUntil(
        [this] { return window_->callPrompt() != nullptr && window_->callPrompt()->isVisible(); },
        20000))
        << opener.Log();
    ASSERT_NE(window_->callPrompt(), nullptr);
    EXPECT_EQ(window_->callPrompt()->label(), "Added to station list:\nStudio Link");
    EXPECT_NE(LinkBook().find("Studio Link"), std::string::npos) << LinkBook();
    EXPECT_EQ(Button("Station")->text(), "Studio Link");
    window_->callPrompt()->grab().save(apptest::ScreenshotPath("xvfb_link_call_prompt"));

    QTest::mouseClick(window_->callPrompt()->findChild<QPushButton *>("call"), Qt::LeftButton);
    EXPECT_TRUE(WaitForCode(5, 15000)) << Codes() << kamailio_.Log();
    EXPECT_TRUE(baresip_.WaitForEvent("CALL_ESTABLISHED", 3000ms)) << baresip_.Log();
    EXPECT_TRUE(boxes_.empty()) << (boxes_.empty() ? "" : boxes_.front().toStdString());
}

// The same link with the program not running: xdg-open starts it with the
// link, which it stores and offers at once; "Call" in the started program's
// prompt calls the studio. The program opens the null ALSA device by the
// settings it finds.
TEST_F(RealCall, ALinkOpenedWhileTheProgramIsNotRunningStartsItAndCallsFromThePrompt) {
    const NullSoundHome home;
    ASSERT_NO_FATAL_FAILURE(StartPeers());
    ASSERT_NO_FATAL_FAILURE(StoreAccountAndDevice(NullSoundHome::kDevice));
    ASSERT_NO_FATAL_FAILURE(RegisterLinkHandler());
    const apptest::InstanceMarkerCleanup cleanup(InstanceMarkerKey());
    // xdg-open waits for the program it started.
    testsupport::PeerProcess opener("xdg-open", {StudioLink()});
    StartedProgramEnd end(&opener);
    std::string output;
    ASSERT_TRUE(opener.Start(&output)) << output;
    EXPECT_TRUE(apptest::ProcessEventsUntil(
        [this] { return LinkBook().find("Studio Link") != std::string::npos; }, 15000))
        << opener.Log();

    // The program's windows by their title: the main window and the 491 x
    // 143 call prompt.
    std::string prompt, pid;
    apptest::ProcessEventsUntil(
        [&] {
            std::string ids;
            if (testsupport::RunProgram("xdotool", {"search", "--onlyvisible", "--name",
                                                    "^ORVI LIVE FL$"},
                                        &ids) != 0) {
                return false;
            }
            std::istringstream lines(ids);
            for (std::string id; std::getline(lines, id);) {
                std::string geometry;
                testsupport::RunProgram("xdotool", {"getwindowgeometry", id}, &geometry);
                if (geometry.find("491x143") != std::string::npos) {
                    prompt = id;
                    testsupport::RunProgram("xdotool", {"getwindowpid", id}, &pid);
                    return true;
                }
            }
            return false;
        },
        15000);
    end.Found(std::atoi(pid.c_str()));
    ASSERT_FALSE(prompt.empty()) << "the call prompt shows" << opener.Log();
    const QString shot = apptest::ScreenshotPath("xvfb_cold_start_link_prompt");
    EXPECT_EQ(testsupport::RunProgram("import", {"-window", "root", "PNG24:" + shot.toStdString()},
                                      &output),
              0)
        << output;

    // "Call" where the prompt lays it out at that size, clicked on the
    // screen, the prompt raised above the main window first.
    asktocall laidOut;
    laidOut.resize(491, 143);
    laidOut.layout()->activate();
    const QPoint call = laidOut.findChild<QPushButton *>("call")->geometry().center();
    ASSERT_TRUE(testsupport::RunTool("xdotool", {"windowraise", prompt}));
    ASSERT_TRUE(testsupport::RunTool("xdotool",
                                     {"mousemove", "--window", prompt, std::to_string(call.x()),
                                      std::to_string(call.y()), "click", "1"}));
    EXPECT_TRUE(baresip_.WaitForEvent("CALL_ESTABLISHED", 30000ms))
        << baresip_.Log() << kamailio_.Log() << opener.Log();
    const QString inCall = apptest::ScreenshotPath("xvfb_cold_start_link_in_call");
    EXPECT_EQ(testsupport::RunProgram("import",
                                      {"-window", "root", "PNG24:" + inCall.toStdString()},
                                      &output),
              0)
        << output;
    // Its output (xdg-open's) holds no report of a sanitizer build.
    end.Now();
    EXPECT_EQ(opener.Log().find("Sanitizer"), std::string::npos) << opener.Log();
}

// Incoming calls through the call dialog. The ring is counted, not played.
class RealIncomingCall : public RealCall {
  protected:
    class CountingRing : public RingSound {
      public:
        explicit CountingRing(int *plays) : plays_(plays) {}
        bool exists() const override { return true; }
        void play() override { ++*plays_; }

      private:
        int *plays_;
    };

    void SetUp() override {
        RealCall::SetUp();
        platform.SetRingSoundMaker([this] { return std::make_unique<CountingRing>(&rings_); });
    }
    void TearDown() override {
        RealCall::TearDown();
        platform.SetRingSoundMaker(MakeResourceRingSound);
    }

    // The program registered and waiting; baresip calls it; true once the
    // call dialog shows.
    bool StudioCalls() {
        if (!WaitForCode(2, 5000)) {
            return false;
        }
        if (!baresip_.Command("dial", "sip:" + std::string(kOurUser) + "@" +
                                          Loopback(kamailio_.UdpPort()))) {
            return false;
        }
        return apptest::ProcessEventsUntil([] { return Dialog() != nullptr && Dialog()->isVisible(); },
                                           5000);
    }
    void Registered() {
        ASSERT_NO_FATAL_FAILURE(StartPeers());
        ASSERT_NO_FATAL_FAILURE(OpenWindow("waitforcall"));
        Button("ConnectButton")->setChecked(true); // the hidden connect button registers
    }
    static callwarning *Dialog() { return platform.callDialog(); }
    static void Choose(const char *button) {
        QTest::mouseClick(Dialog()->findChild<QPushButton *>(button), Qt::LeftButton);
    }
    LevelMeter *Meter() const { return live()->findChild<LevelMeter *>("_LevelMeter"); }
    static bool Lit(const int level[2]) { return level[0] > 0 && level[1] > 0; }
    static bool Dark(const int level[2], const int peak[2]) {
        return level[0] == 0 && level[1] == 0 && peak[0] < 2 && peak[1] < 2;
    }

    int rings_ = 0;
};

TEST_F(RealIncomingCall, PickupAnswersAndTheMeterShowsBothDirections) {
    ASSERT_NO_FATAL_FAILURE(Registered());
    ASSERT_TRUE(StudioCalls()) << Codes() << baresip_.Log();
    const auto first = std::find(codes_.begin(), codes_.end(), 1) - codes_.begin();
    ASSERT_LT(static_cast<size_t>(first), codes_.size()) << Codes();
    const QString caller = QString::fromStdString(texts_[first]);
    EXPECT_FALSE(caller.isEmpty());
    EXPECT_EQ(Dialog()->label(), "Incoming call from:\n" + caller);
    EXPECT_EQ(rings_, 1);

    // Above the main window: laid over it (moving restacks nothing), the
    // screen shows the dialog where they overlap. Xvfb runs no window
    // manager, so the stay-on-top hint is only checked as set.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Dialog()));
    EXPECT_TRUE(Dialog()->windowFlags() & Qt::WindowStaysOnTopHint);
    Dialog()->move(window_->geometry().topLeft() + QPoint(20, 60));
    const QRect shown = Dialog()->geometry() & window_->geometry();
    ASSERT_FALSE(shown.isEmpty()) << "the dialog and the window overlap";
    const QString shot = apptest::ScreenshotPath("xvfb_call_dialog");
    const QPoint corner = shown.topLeft() + QPoint(2, 2);
    // The X server draws the moved dialog when it gets to it: the screen
    // is taken again until it shows there, within a bound.
    QColor seen;
    std::string output;
    apptest::ProcessEventsUntil(
        [&] {
            apptest::ProcessEventsUntil([] { return false; }, 100);
            if (testsupport::RunProgram("import",
                                        {"-window", "root", "PNG24:" + shot.toStdString()},
                                        &output) != 0) {
                return true;
            }
            seen = QImage(shot).pixelColor(corner);
            return seen == QColor(158, 152, 127);
        },
        5000);
    EXPECT_EQ(seen, QColor(158, 152, 127))
        << "the dialog's background at " << corner.x() << "," << corner.y() << output;

    Choose("pickup");
    EXPECT_FALSE(Dialog()->isVisible());
    ASSERT_TRUE(WaitForCode(4, 5000)) << Codes();
    EXPECT_TRUE(baresip_.WaitForEvent("CALL_ESTABLISHED", 3000ms)) << baresip_.Log();
    EXPECT_TRUE(Button("MicButton")->isChecked());

    // baresip's tone arrives in the bottom strip, the virtual input's in the top.
    LevelMeter *meter = Meter();
    ASSERT_NE(meter, nullptr);
    EXPECT_TRUE(apptest::ProcessEventsUntil(
        [&] { return Lit(meter->reading().inLevel) && Lit(meter->reading().outLevel); }, 5000))
        << "in " << meter->reading().inLevel[0] << " out " << meter->reading().outLevel[0];
    window_->grab().save(apptest::ScreenshotPath("xvfb_live_view_meter_in_call"));

    ASSERT_TRUE(baresip_.Command("hangup"));
    const auto hungUp = std::chrono::steady_clock::now();
    ASSERT_TRUE(apptest::ProcessEventsUntil(
        [&] { return Dark(meter->reading().inLevel, meter->reading().inPeak); }, 3000));
    const auto darkAfter = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - hungUp);
    std::cout << "bottom strip dark " << darkAfter.count() << " ms after the hang-up\n";
    EXPECT_LE(darkAfter.count(), 500);
    EXPECT_TRUE(WaitForCode(0, 5000)) << Codes();
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(RealIncomingCall, RejectDeclinesWith603) {
    ASSERT_NO_FATAL_FAILURE(Registered());
    ASSERT_TRUE(StudioCalls()) << Codes() << baresip_.Log();
    baresip_.ClearEvents();
    Choose("reject");
    EXPECT_FALSE(Dialog()->isVisible());
    BaresipEvent closed;
    ASSERT_TRUE(baresip_.WaitForEvent("CALL_CLOSED", 5000ms, &closed)) << baresip_.Log();
    EXPECT_NE(closed.param.find("603"), std::string::npos) << closed.param;
    EXPECT_FALSE(platform.dialogShown());
    EXPECT_FALSE(Button("MicButton")->isChecked());
}

TEST_F(RealIncomingCall, IgnoreClosesTheDialogAndTheRingGoesOnUntilTheCallerGivesUp) {
    ASSERT_NO_FATAL_FAILURE(Registered());
    ASSERT_TRUE(StudioCalls()) << Codes() << baresip_.Log();
    Choose("ignore");
    EXPECT_FALSE(Dialog()->isVisible());
    EXPECT_TRUE(platform.dialogShown());
    // The ring comes back every sixth ringing display: every 3 s.
    const int ringsAtIgnore = rings_;
    EXPECT_TRUE(apptest::ProcessEventsUntil([&] { return rings_ > ringsAtIgnore; }, 4500))
        << "the ring goes on";

    codes_.clear();
    texts_.clear();
    ASSERT_TRUE(baresip_.Command("hangup")); // the caller gives up: CANCEL
    ASSERT_TRUE(WaitForCode(0, 5000)) << Codes();
    EXPECT_FALSE(platform.dialogShown());
    const int ringsAtEnd = rings_;
    apptest::ProcessEventsUntil([] { return false; }, 3500);
    EXPECT_EQ(rings_, ringsAtEnd) << "silent once the call is gone";
    EXPECT_FALSE(Button("MicButton")->isChecked());
}

} // namespace
