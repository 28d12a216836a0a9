// Real calls from the main window on an X server (Xvfb), driven by clicks:
// kamailio registers the program's account and relays, baresip is the
// studio that answers calls by itself, calls the program and hangs up; the
// program runs with the real engine on the virtual audio device in real
// time. A station is handed over as the station chooser does it.
#include "app/LiveWindow.h"
#include "app/MainWindow.h"
#include "app/common/AppGlobals.h"
#include "app/common/DialogRunner.h"
#include "controller/CLiveLib.h"
#include "platform/audio/VirtualAudioBackend.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/BaresipPeer.h"
#include "tests/support/FreePort.h"
#include "tests/support/KamailioRegistrar.h"
#include "tests/support/PeerProcess.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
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

} // namespace
