// A headless driver of the controller for tests and for trying things out:
// the controller with the real engine on the virtual audio device in real
// time (a sine, silence or a WAV file as input; the output captured to a
// WAV file), a station and settings from flags, a script of actions, and
// every signal printed with its arguments as it arrives.
//
//   controller_driver --input sine:1000:-12 --out out.wav
//       --script profile,start,audio-on,mic-on,wait:3000,audio-off,stop
//
// It also does the live view's share of a call: the 100 ms connection timer
// from before connect until after disconnect, the connect and microphone
// buttons, and their reactions to the call-state codes, each code printed
// with its text ("call 2 text", then "state 3"):
//
//   controller_driver --protocol 34 --script profile,press-connect,wait:2000,
//       press-mic,wait:5000,release-mic,release-connect
#include "controller/CLiveLib.h"
#include "controller/LivelibEngine.h"
#include "engine/base/EngineTypes.h"
#include "engine/base/Trace.h"
#include "engine/dsp/ConnectionQuality.h"
#include "platform/audio/VirtualAudioBackend.h"
#include "tests/controller/ControllerSignalLog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <mutex>
#include <string>

namespace {

constexpr const char *kDevice = "Virtual";
constexpr int kRateHz = 48000;

void Usage() {
    std::cerr
        << "usage: controller_driver [--input silence|sine:HZ:DBFS|wav:PATH] [--out PATH.wav]\n"
           "  [--protocol N] [--encoder N] [--rate HZ] [--channels N] [--user TEXT]\n"
           "  [--mic-gain DB] [--return-level DB] [--cue-level DB] [--driver NAME]\n"
           "  [--server TEXT] [--qos CLASS] [--script ACTION,...]\n"
           "actions: profile start stop restart-encoder restart-decoder audio-on audio-off\n"
           "  mic-on mic-off connect disconnect wait:MS until-file:PATH:MS levels counts\n"
           "  quality\n"
           "  press-connect release-connect press-mic release-mic dismiss\n"
           "  gate:NAME (waits until the file NAME is in the gate folder)\n"
           "  station:KEY=VALUE+... (another station chosen: protocol encoder rate\n"
           "    channels jitter server)\n"
           "call flags: [--auto-answer 0|1] [--comp-mode N] [--answer-mode 0|255]\n"
           "  [--answer-after MS] (a ringing call is answered with the microphone)\n"
           "  [--jitter MS] [--gate-dir PATH]\n"
           "SIP account: [--sip-user TEXT] [--sip-password TEXT] [--display-name TEXT]\n"
           "  [--sip-server HOST:PORT] [--local-port N]\n"
           "streaming: [--mount NAME] [--password TEXT]\n"
           "engine trace (levels 1 and 2) to a file: [--trace PATH]\n"
           "device: [--phase free|same|half] (input and output threads: each from its\n"
           "  own start, in one phase, or the input half a block after the output)\n";
}

std::mutex printMutex;
void Print(const std::string &line) {
    std::lock_guard<std::mutex> hold(printMutex);
    std::cout << line << std::endl;
}

// Runs the event loop for ms, so queued signals arrive.
void Wait(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
}

// Line feeds shown as "|", so every printed text stays on one line.
std::string OneLine(const QString &text) {
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QLatin1Char('|'));
    return shown.toStdString();
}

// The live view's share of a call: its connection timer, its connect and
// microphone buttons, and what those buttons do on the call-state codes.
// Everything runs on the driver's (GUI) thread; the codes arrive queued, as
// they do in the live view, so a reaction never runs inside a timer tick.
class LiveViewShare {
  public:
    explicit LiveViewShare(CLiveLib *controller) : c_(controller) {
        timer_.setInterval(kConnectionTickMs);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            c_->ConnectionTimer();
            PrintStateChange();
        });
        QObject::connect(
            c_, &CLiveLib::UpdateCall, &context_,
            [this](const QString &text, int code) { OnCall(text, code); }, Qt::QueuedConnection);
    }

    void PressConnect() {
        if (connected_) {
            return;
        }
        c_->InitTimer(kConnectionTickMs);
        timer_.start();
        const QString text = c_->Connect(true);
        if (text.isEmpty() || text == QLatin1String("MicOff")) {
            connected_ = true;
            if (!text.isEmpty()) {
                Print("connect " + OneLine(text));
                ReleaseMic();
            }
        } else {
            Print("connect error " + OneLine(text));
            ReleaseMic();
            connected_ = true;
            ReleaseConnect();
        }
        PrintState();
    }
    void ReleaseConnect() {
        if (!connected_) {
            return;
        }
        connected_ = false;
        c_->Connect(false);
        timer_.stop();
        PrintState();
    }
    void PressMic() {
        if (micPressed_) {
            return;
        }
        micPressed_ = true;
        const QString text = c_->Mic(true);
        if (!text.isEmpty()) {
            // The live view releases the microphone button and shows the
            // text ("SilentOff" without a box).
            Print("mic " + OneLine(text));
            ReleaseMic();
        }
        PrintState();
    }
    void ReleaseMic() {
        if (!micPressed_ && !c_->micOn) {
            return;
        }
        micPressed_ = false;
        c_->Mic(false);
        PrintState();
    }
    void Dismiss() {
        c_->CallDismiss();
        PrintState();
    }
    // A ringing call (code 1) is answered with the microphone this long
    // after it began, as a reporter would; -1: it rings until the script acts.
    void AnswerRingingAfter(int ms) { answerAfterMs_ = ms; }
    // Leaves nothing the buttons started behind.
    void Finish() {
        if (micPressed_) {
            ReleaseMic();
        }
        ReleaseConnect();
    }

  private:
    static constexpr int kConnectionTickMs = 100;

    void PrintState() { Print("state " + std::to_string(c_->callState.load())); }
    // A state the connection timer moved to, as it happens ("tick state 5").
    void PrintStateChange() {
        const int state = c_->callState.load();
        if (state != tickState_) {
            tickState_ = state;
            Print("tick state " + std::to_string(state));
        }
    }

    // The reactions of the live view's buttons to the call-state codes.
    void OnCall(const QString &text, int code) {
        Print("call " + std::to_string(code) + " " + OneLine(text));
        switch (code) {
        case 19: // a call to answer, or a first sender in listening mode
        case 22: // a Comrex-mode station connected
            PressMic();
            break;
        case 1: // ringing
            if (answerAfterMs_ >= 0) {
                QTimer::singleShot(answerAfterMs_, &context_, [this] { PressMic(); });
            }
            break;
        case 0:
        case 6:
        case 9:
        case 10:
        case 11:
        case 12:
        case 14:
        case 16:
        case 17:
        case 20:
            if (micPressed_ || c_->micOn) {
                ReleaseMic();
            }
            break;
        case 3:
        case 8:
        case 18:
        case 181:
            ReleaseConnect();
            break;
        default:
            break;
        }
    }

    CLiveLib *c_;
    QObject context_; // the queued reactions run in its (the driver's) thread
    QTimer timer_;
    bool connected_ = false;
    bool micPressed_ = false;
    int tickState_ = -1;
    int answerAfterMs_ = -1;
};

// Settings of the call that the live view and the settings dialog hand the
// controller.
void ApplyCallFlags(const std::map<std::string, std::string> &flags, CLiveLib *controller,
                    StationProfile *station) {
    const auto flag = [&flags](const char *name) {
        const auto found = flags.find(name);
        return found != flags.end() ? std::stoi(found->second) : 0;
    };
    controller->autoAnswer = flag("auto-answer") != 0;
    station->compMode = static_cast<uint8_t>(flag("comp-mode"));
    if (flags.count("answer-mode") != 0) {
        station->answerMode = static_cast<uint8_t>(flag("answer-mode")); // 255 symmetric
    }
}

// The controller's own SIP account and ports, as the settings dialog hands
// them over: the account a station with the user "Default user" registers.
void ApplySipAccountFlags(const std::map<std::string, std::string> &flags, CLiveLib *controller) {
    const auto text = [&flags](const char *name) {
        const auto found = flags.find(name);
        return found != flags.end() ? QString::fromStdString(found->second) : QString();
    };
    controller->SetDefaultUser(text("sip-user"), text("sip-password"), text("display-name"));
    controller->sipServer = text("sip-server").toUtf8();
    if (flags.count("local-port") != 0) {
        controller->localPort = std::stoi(flags.at("local-port"));
    }
}

// The engine's trace, for finding out why a call went wrong.
void ApplyTraceFlag(const std::map<std::string, std::string> &flags) {
    const auto found = flags.find("trace");
    if (found != flags.end()) {
        SetTraceFileName(found->second.c_str());
        TraceLevel = 2;
    }
}

// The platform's incoming-call display, printed ("hook callstatus 1 text").
void PrintCallStatusHook(CLiveLib *controller) {
    controller->hooks.callStatus = [](int state, const QString &text, int protocol) {
        Print("hook callstatus " + std::to_string(state) + " " + OneLine(text) + " " +
              std::to_string(protocol));
    };
}

// The live view's actions of a script; false when the action is not one.
bool RunLiveViewAction(const QString &action, LiveViewShare *view) {
    if (action == "press-connect") {
        view->PressConnect();
    } else if (action == "release-connect") {
        view->ReleaseConnect();
    } else if (action == "press-mic") {
        view->PressMic();
    } else if (action == "release-mic") {
        view->ReleaseMic();
    } else if (action == "dismiss") {
        view->Dismiss();
    } else {
        return false;
    }
    return true;
}

// The connection: the station's server and QoS class from the flags, and
// the connect and disconnect actions with their results printed.
void ApplyConnectionFlags(StationProfile *station, std::map<std::string, std::string> &flags) {
    if (flags.count("server") != 0) {
        std::snprintf(station->server, sizeof(station->server), "%s", flags["server"].c_str());
    }
    if (flags.count("qos") != 0) {
        station->qos = static_cast<uint8_t>(std::stoi(flags["qos"]));
    }
}

// A streaming station's mount point and source password.
void ApplyStreamFlags(StationProfile *station, const std::map<std::string, std::string> &flags) {
    if (const auto mount = flags.find("mount"); mount != flags.end()) {
        std::snprintf(station->mount, sizeof(station->mount), "%s", mount->second.c_str());
    }
    if (const auto password = flags.find("password"); password != flags.end()) {
        std::snprintf(station->password, sizeof(station->password), "%s", password->second.c_str());
    }
}

// True when the action was one of the connection's.
bool RunConnectionAction(CLiveLib *controller, const QString &action) {
    if (action == "connect") {
        Print("connect " + controller->Connect(true).toStdString());
        return true;
    }
    if (action == "disconnect") {
        Print("disconnect " + controller->Connect(false).toStdString());
        return true;
    }
    return false;
}

// Waits, with the event loop running, until the file exists; false after
// ms without it.
bool WaitForFile(const QString &path, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!QFileInfo::exists(path)) {
        if (timer.elapsed() > ms) {
            return false;
        }
        Wait(20);
    }
    return true;
}

// What the playout met, what the engine gate kept out and how late the
// device's output ran at worst, so far: "counts short-empty-ring 0
// short-late 0 short-lost 0 concealed 0 malformed 0 on-demand 0
// kept-out-input 0 kept-out-output 0 output-late-ms 0".
void PrintCounts(CLiveLib &controller, orviaudio::VirtualAudioBackend &backend) {
    PlayoutCounts p;
    if (controller.engine != nullptr) {
        p = controller.engine->GetPlayoutCounts();
    }
    Print("counts short-empty-ring " + std::to_string(p.shortEmptyRing) + " short-late " +
          std::to_string(p.shortLatePacket) + " short-lost " + std::to_string(p.shortLostPacket) +
          " concealed " + std::to_string(p.concealedPackets) + " malformed " +
          std::to_string(p.malformedDatagrams) + " on-demand " + std::to_string(p.decodedOnDemand) +
          " kept-out-input " + std::to_string(controller.inputBlocksKeptOut.load()) +
          " kept-out-output " + std::to_string(controller.outputBlocksKeptOut.load()) +
          " output-late-ms " +
          std::to_string(
              static_cast<long>(backend.worstLateMs(kDevice, orviaudio::Direction::Output))));
}

// The phase of the virtual device's input and output threads.
bool InputLagFrames(const std::string &phase, int blockFrames, int *lagFrames) {
    if (phase == "free") {
        *lagFrames = -1;
    } else if (phase == "same") {
        *lagFrames = 0;
    } else if (phase == "half") {
        *lagFrames = blockFrames / 2;
    } else {
        return false;
    }
    return true;
}

// Another station, as the station chooser hands one over: the driver's
// station with the given fields changed ("station:protocol=34+jitter=120").
bool ChooseStation(const QString &fields, StationProfile *station, CLiveLib *controller) {
    for (const QString &field : fields.split(QLatin1Char('+'))) {
        const int eq = field.indexOf(QLatin1Char('='));
        const QString key = field.left(eq);
        const QString value = field.mid(eq + 1);
        if (key == "protocol") {
            station->protocol = value.toInt();
        } else if (key == "encoder") {
            station->encoder = static_cast<uint8_t>(value.toInt());
        } else if (key == "rate") {
            station->sampleRate = value.toInt();
        } else if (key == "channels") {
            station->channels = static_cast<uint8_t>(value.toInt());
        } else if (key == "jitter") {
            station->jitter = value.toUInt();
        } else if (key == "server") {
            std::snprintf(station->server, sizeof(station->server), "%s",
                          value.toStdString().c_str());
        } else {
            return false;
        }
    }
    controller->NewProfile(station);
    return true;
}

// The receiver's figures as the connection-quality display reads them.
void PrintQuality(CLiveLib *controller) {
    if (controller->engine == nullptr) {
        Print("quality none");
        return;
    }
    ConnectionQuality far{};
    ConnectionQuality local{};
    controller->engine->GetConnectionQuality(&far, &local);
    Print("quality bufferms " + std::to_string(local.bufferms) + " latency " +
          std::to_string(local.latency));
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    std::map<std::string, std::string> flags = {
        {"input", "silence"},
        {"protocol", "32"},
        {"encoder", "10"},
        {"rate", "48000"},
        {"channels", "2"},
        {"mic-gain", "0"},
        {"return-level", "0"},
        {"cue-level", "-100"},
        {"user", "Default user"},
        {"driver", "Virtual"},
        {"phase", "free"},
        {"script", "profile,start,audio-on,mic-on,wait:1000,audio-off,stop"}};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--", 0) != 0 || i + 1 >= argc) {
            Usage();
            return 2;
        }
        flags[arg.substr(2)] = argv[++i];
    }

    ApplyTraceFlag(flags);
    const QStringList actions = QString::fromStdString(flags["script"]).split(',');
    int scriptMs = 0;
    for (const QString &action : actions) {
        if (action.startsWith("wait:")) {
            scriptMs += action.mid(5).toInt();
        } else if (action.startsWith("until-file:")) {
            scriptMs += action.section(':', 2, 2).toInt();
        }
    }

    auto backend =
        std::make_shared<orviaudio::VirtualAudioBackend>(orviaudio::VirtualClock::RealTime);
    backend->setCaptureCapacity(static_cast<size_t>(scriptMs + 1000) * kRateHz / 1000);
    orviaudio::VirtualDeviceSetup device;
    device.name = kDevice;
    device.inputBuffers = {2};
    device.outputBuffers = {2};
    if (!InputLagFrames(flags["phase"], device.blockFrames, &device.inputLagFrames)) {
        Usage();
        return 2;
    }
    backend->addDevice(device);
    backend->setDefaultDevice(orviaudio::Direction::Input, kDevice);
    backend->setDefaultDevice(orviaudio::Direction::Output, kDevice);
    orviaudio::SignalSetup signal;
    const QStringList input = QString::fromStdString(flags["input"]).split(':');
    if (input[0] == "sine" && input.size() == 3) {
        signal.kind = orviaudio::SignalKind::Sine;
        signal.frequencyHz = input[1].toDouble();
        signal.amplitude = std::pow(10.0, input[2].toDouble() / 20.0);
    } else if (input[0] == "wav" && input.size() >= 2) {
        signal.kind = orviaudio::SignalKind::WavFile;
        signal.wavPath = flags["input"].substr(4);
    } else if (input[0] != "silence") {
        Usage();
        return 2;
    }
    backend->setInputSignal(kDevice, signal);
    orviaudio::SetProcessAudioBackend(backend);

    int result = 0;
    {
        CLiveLib controller(nullptr, LivelibEngineFactory());
        ControlLiveLib = &controller;
        testsupport::ControllerSignalLog log(
            &controller, [](const std::string &line) { Print("signal " + line); });
        controller.micGain = std::stod(flags["mic-gain"]);
        controller.returnLevel = std::stod(flags["return-level"]);
        controller.cueLevel = std::stod(flags["cue-level"]);
        OrviAudioDevice chosen(false);
        chosen.name = kDevice;
        chosen.channels = {AudioChannel{0, "L"}, AudioChannel{1, "R"}};
        controller.NewAudioIO(QString::fromStdString(flags["driver"]), chosen, chosen, 0, 0, 0);
        ApplySipAccountFlags(flags, &controller);
        PrintCallStatusHook(&controller);

        StationProfile station;
        std::memset(&station, 0, sizeof(station));
        std::snprintf(station.name, sizeof(station.name), "driver");
        std::snprintf(station.server, sizeof(station.server), "127.0.0.1:5004");
        std::snprintf(station.user, sizeof(station.user), "%s", flags["user"].c_str());
        station.protocol = std::stoi(flags["protocol"]);
        station.encoder = static_cast<uint8_t>(std::stoi(flags["encoder"]));
        station.sampleRate = std::stoi(flags["rate"]);
        station.channels = static_cast<uint8_t>(std::stoi(flags["channels"]));
        station.bitrate = 64000;
        station.jitter = flags.count("jitter") != 0 ? std::stoul(flags["jitter"]) : 100;
        station.reqCodec = 255;
        ApplyCallFlags(flags, &controller, &station);
        LiveViewShare view(&controller);
        if (flags.count("answer-after") != 0) {
            view.AnswerRingingAfter(std::stoi(flags["answer-after"]));
        }
        ApplyConnectionFlags(&station, flags);
        ApplyStreamFlags(&station, flags);

        for (const QString &action : actions) {
            Print("action " + action.toStdString());
            if (action == "profile") {
                controller.NewProfile(&station);
            } else if (action == "start") {
                controller.Startlivelib(0);
            } else if (action == "stop") {
                controller.Stoplivelib();
            } else if (action == "restart-encoder") {
                controller.Startlivelib(2);
            } else if (action == "restart-decoder") {
                controller.Startlivelib(1);
            } else if (action == "audio-on") {
                if (controller.AudioOn(0, 0) != 0) {
                    Print("error Can not start audio: " + controller.audioError().toStdString());
                    result = 1;
                    break;
                }
            } else if (action == "audio-off") {
                controller.AudioOff();
            } else if (action == "mic-on") {
                controller.micOn = true;
            } else if (action == "mic-off") {
                controller.micOn = false;
            } else if (RunLiveViewAction(action, &view)) {
                // done by the live view's share
            } else if (RunConnectionAction(&controller, action)) {
                // done by the connection
            } else if (action.startsWith("wait:")) {
                Wait(action.mid(5).toInt());
            } else if (action.startsWith("gate:")) {
                if (!WaitForFile(QString::fromStdString(flags["gate-dir"]) + QLatin1Char('/') +
                                     action.mid(5),
                                 60000)) {
                    Print("error gate " + action.mid(5).toStdString() + " never opened");
                    result = 1;
                    break;
                }
            } else if (action.startsWith("station:")) {
                if (!ChooseStation(action.mid(8), &station, &controller)) {
                    Print("error unknown station field in " + action.toStdString());
                    result = 2;
                    break;
                }
            } else if (action == "quality") {
                PrintQuality(&controller);
            } else if (action.startsWith("until-file:")) {
                WaitForFile(action.section(':', 1, 1), action.section(':', 2, 2).toInt());
            } else if (action == "counts") {
                PrintCounts(controller, *backend);
            } else if (action == "levels") {
                int left[4];
                int right[4];
                controller.GetLevels(left, right);
                std::string line = "levels";
                for (int i = 0; i < 4; ++i) {
                    line += " " + std::to_string(left[i]) + "/" + std::to_string(right[i]);
                }
                Print(line);
            } else {
                Print("error unknown action " + action.toStdString());
                result = 2;
                break;
            }
        }
        view.Finish();
        controller.AudioOff();
        Wait(0);
        ControlLiveLib = nullptr;
    }

    if (flags.count("out") != 0) {
        std::string error;
        if (!backend->writeCapturedWav(kDevice, flags["out"], kRateHz, &error)) {
            Print("error " + error);
            result = 1;
        }
    }
    orviaudio::SetProcessAudioBackend(nullptr);
    return result;
}
