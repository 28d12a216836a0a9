#include "controller/CLiveLib.h"

#include "controller/AudioDeviceList.h"
#include "engine/base/EngineOptions.h"
#include "engine/base/EngineTypes.h"

#include <QMutex>

#include <cstring>
#include <utility>

CLiveLib *ControlLiveLib = nullptr;
QByteArray WebUserAgent;

namespace {

// Datagrams are read into this: the longest one the engine's receiver takes.
constexpr int kReceiveBufferBytes = kMaxReceivedDatagramBytes;
// The staging buffer: 65536 bytes, 8192 stereo frames of 32 bits.
constexpr int kStagingSamples = kEngineMaxBlockFrames * 2;
constexpr int kReceiveIntervalMs = 10;
// The audio hand-over's signals: 25 a second at most, as the editor's cursor
// needs.
constexpr int kAudioEventIntervalMs = 40;
constexpr int kMinDeviceRateHz = 44100; // below it the devices run at 48000
constexpr int kFallbackDeviceRateHz = 48000;
constexpr int kOemType = 31;
constexpr int kLevelReleaseMs = 300;
constexpr double kMutedDb = -100.0;

// Station rates below 44100 Hz (also 0) run the devices at 48000 Hz.
int DeviceRateFor(const StationProfile &station) {
    return station.sampleRate < kMinDeviceRateHz ? kFallbackDeviceRateHz : station.sampleRate;
}

bool IsSipProtocol(int protocol) { return protocol == ProtocolSIP || protocol == ProtocolSIPVideo; }

} // namespace

// Holds the receive lock, then the engine gate: the receive thread and the
// audio threads stay out of the engine and of the configuration meanwhile.
class CLiveLib::EngineChange {
  public:
    explicit EngineChange(CLiveLib *controller)
        : receiveLock_(controller->receiveThread != nullptr ? controller->receiveThread->lock.get()
                                                            : nullptr),
          gate_(controller->engineGate_) {
        if (receiveLock_ != nullptr) {
            receiveLock_->lock();
        }
        gate_.lock();
    }
    ~EngineChange() {
        gate_.unlock();
        if (receiveLock_ != nullptr) {
            receiveLock_->unlock();
        }
    }
    EngineChange(const EngineChange &) = delete;
    EngineChange &operator=(const EngineChange &) = delete;

  private:
    std::recursive_timed_mutex *receiveLock_;
    EngineGate &gate_;
};

CLiveLib::CLiveLib(QObject *parent, LiveEngineFactory engineFactory)
    : QObject(parent), engineFactory_(std::move(engineFactory)) {
    std::memset(&config, 0, sizeof(config));
    std::memset(&profile, 0, sizeof(profile));
    AudioIsOn = false;

    receiveBuffer.assign(kReceiveBufferBytes, 0);
    buff1632.assign(kStagingSamples, 0);
    zeroRecord_.assign(kStagingSamples, 0);

    config.sendfunc = SSendUDP;
    config.station = nullptr;
    config.encoder = EncoderMP2;
    config.bitrate = 64000;
    config.protocol = ProtocolRTP;
    config.jitter = 100;
    config.netrate = 44100;
    config.channels = 1;
    config.audiorate = 48000;
    config.outrate = 48000;
    config.outchannels = 2;
    config.blockms = 20;
    config.state = 1;
    // The echo test login ships empty: it only matters before a station is
    // chosen, and a station brings its own server.
    config.server = "";
    config.user = "";
    config.password = "";
    config.mount = "";
    config.description = "";
    config.streamtitle = "hello PC";

    const uint16_t frequency[kInputEQBands] = {0, 0, 100};
    const int16_t gain[kInputEQBands] = {0, 0, 205};
    const uint16_t q[kInputEQBands] = {0, 0, 60};
    std::memset(&inputEQ, 0, sizeof(inputEQ));
    for (int i = 0; i < kInputEQBands; ++i) {
        inputEQ.frequency[i] = frequency[i];
        inputEQ.gain[i] = gain[i];
        inputEQ.q[i] = q[i];
        inputEQ.type[i] = BandOff;
    }
    inputEQ.offset = -2;
    inputEQ.eqon = 0;
    inputEQ.chainon = 1;
    outputProcessing = 0;
    lastVideoFrameTime = -1;

    audioEventTimer_ = new QTimer(this);
    audioEventTimer_->setInterval(kAudioEventIntervalMs);
    connect(audioEventTimer_, &QTimer::timeout, this, &CLiveLib::PostAudioEvents);

    setWorkerPendingThread(true);
}

CLiveLib::~CLiveLib() {
    // No audio callback may enter the controller or the engine any more, and
    // the receive pass must have ended, before the engine goes.
    AudioOff();
    setWorkerPendingThread(false);
    delete engine;
    engine = nullptr;
    receiveBuffer.clear();
    receiveBuffer.shrink_to_fit();
}

void CLiveLib::setWorkerPendingThread(bool on) {
    if (on) {
        if (receiveThread != nullptr) {
            return;
        }
        receiveThread = new TimerThread(nullptr);
        receiveThread->lock = std::make_unique<std::recursive_timed_mutex>();
        connect(receiveThread, &TimerThread::timeout, this, &CLiveLib::readPendingDatagrams,
                Qt::DirectConnection);
        receiveThread->start(kReceiveIntervalMs);
        return;
    }
    if (receiveThread == nullptr) {
        return;
    }
    receiveThread->stop();
    receiveThread->wait();
    delete receiveThread;
    receiveThread = nullptr;
}

void CLiveLib::PointIdentity(const QByteArray &user, const QByteArray &password,
                             const QByteArray &displayname) {
    config.user = user.constData();
    config.password = password.constData();
    config.displayname = displayname.constData();
}

void CLiveLib::Startlivelib(int mode) {
    if (mode == 2 && engine != nullptr) {
        {
            EngineChange change(this);
            engine->RestartEncoder();
        }
        ApplyLevels();
        return;
    }
    if (mode == 1 && engine != nullptr) {
        EngineChange change(this);
        if (!IsSipProtocol(profile.protocol) && profile.protocol >= ProtocolRTP &&
            profile.protocol != ProtocolRawUDP && profile.encoder == EncoderFollowCaller) {
            config.encoder = EncoderFollowCaller;
        }
        engine->RestartDecoder();
        return;
    }

    std::memset(statusText, 0, sizeof(statusText));
    emit UpdateStatusLabel(QString());
    micMuted = false;

    if (engine != nullptr) {
        engine->SetInputGain(micGain, micGain);
        if (config.protocol < kFirstRtpProtocol) {
            return;
        }
        {
            EngineChange change(this);
            engine->ReInit();
        }
        // What the station decides beside the record: a station chosen since
        // brings its own.
        engine->setOption(OptionDefaultUser, IsDefaultUser(profile.user) ? 1 : 0);
        engine->setOption(OptionClearMode, profile.clearMode);
        ApplyLevels();
        return;
    }

    if (!engineFactory_) {
        return;
    }
    std::unique_ptr<LiveEngine> made = engineFactory_();
    if (!made) {
        return;
    }
    {
        EngineChange change(this);
        config.blockms = 20;
        config.inputmode = monoInput == 0 ? 1 : monoInput;
        userAgent_ = WebUserAgent;
        config.useragent = userAgent_.constData();
        config.oemtype = kOemType;
        config.sendport = localPort;

        if (profile.protocol == ProtocolVemla) {
            PointIdentity(relayUser, relayPassword, relayDisplayName);
        } else {
            PointIdentity(defaultUser, defaultPassword, defaultDisplayName);
        }

        // The engine keeps these pointers for its life: they point at copies
        // that only the next creation replaces, whatever the settings do.
        sipServerBytes_ = sipServer;
        config.sipserver = sipServerBytes_.constData();
        aliasBytes_ = extraIdentities;
        config.aliascount = aliasBytes_.size();
        if (config.aliascount != 0) {
            auto aliases = std::make_unique<const char *[]>(aliasBytes_.size());
            for (int i = 0; i < aliasBytes_.size(); ++i) {
                aliases[i] = aliasBytes_[i].constData();
            }
            config.aliases = aliases.get();
            aliases_ = std::move(aliases);
        } else {
            config.aliases = nullptr;
            aliases_.reset();
        }
        bindAddressBytes_ = bindAddress;
        config.localaddress = bindAddressBytes_.constData();
        config.ebuacip = 0;
        config.levelattack = 0;
        config.levelrelease = kLevelReleaseMs;

        engine = made.release();
        engine->Init(&config);
    }

    engine->setOption(OptionSipIPv6, enableIPv6);
    engine->setOption(OptionDefaultUser, IsDefaultUser(profile.user) ? 1 : 0);
    engine->setOption(OptionClearMode, profile.clearMode);
    engine->setOption(OptionSipTransport, sipTransport);
    engine->setOption(OptionSipDscp, sipDscp);
    engine->setOption(OptionSessionTimer, sipSessionTimer);
    if (config.protocol == ProtocolSRTSend || config.protocol == ProtocolSRTReceive) {
        engine->setOption(OptionQualityReports, 0);
    }
    if (config.protocol == ProtocolSIPVideo || config.protocol == ProtocolSIP) {
        engine->setOption(OptionReceiveTimeout, rtpTimeout);
    }
    engine->setOption(OptionRecordMix, recordMix);
    if (driverName.contains(QLatin1String("Wasapi"), Qt::CaseSensitive)) {
        engine->setOption(OptionMonitorDelay, 0);
    }

    ApplyLevels();
    SendSubscriptions();
    if (config.protocol != ProtocolVemla) {
        emit LiveActive(true);
    }
}

void CLiveLib::ApplyLevels() {
    engine->SetProcessing(inputEQ, 0.0, 0.0, outputProcessing);
    engine->SetCUELevel(cueLevel);
    if (!micMuted) {
        engine->SetInputGain(micGain, micGain);
    }
    const double x = returnMuted ? kMutedDb : returnLevel;
    engine->SetReturnLevel(x, x);
}

void CLiveLib::SendSubscriptions() {
    if (config.protocol != ProtocolSIP || !presenceOn) {
        return;
    }
    QStringList names;
    emit getSubscriptionNames(&names, QString::fromLatin1(config.server));
    if (names.isEmpty()) {
        return;
    }
    // The engine copies the texts; these copies live only for the call.
    std::vector<QByteArray> copies;
    copies.reserve(static_cast<size_t>(names.size()));
    std::vector<const char *> list;
    for (const QString &name : names) {
        copies.push_back(name.toUtf8());
        list.push_back(copies.back().constData());
    }
    list.push_back(nullptr);
    engine->setPresence(static_cast<PresenceStatus>(ownPresence));
    engine->SetSubscriptionNames(list.data(), nullptr);
}

void CLiveLib::Stoplivelib() {
    {
        EngineChange change(this);
        delete engine;
        engine = nullptr;
    }
    std::memset(statusText, 0, sizeof(statusText));
    emit UpdateStatusLabel(QString());
    emit LiveActive(false);
}

void CLiveLib::NewProfile(StationProfile *station) {
    if (station == nullptr) {
        return;
    }
    {
        EngineChange change(this);
        std::memcpy(&profile, station, sizeof(profile));
        if (profile.protocol == ProtocolVemla) {
            // The relay always runs this way, whatever the phone book says.
            constexpr uint32_t kRelayJitterMs = 100;
            profile.jitter = kRelayJitterMs | kRelayJitterMs << 16;
            profile.bitrate = 48000;
            profile.compMode = 0;
            profile.encoder = EncoderAACHE;
            profile.sampleRate = 48000;
            profile.frames = 1;
            std::memset(profile.user, 0, sizeof(profile.user));
            std::strcpy(profile.user, "Default user");
            PointIdentity(relayUser, relayPassword, relayDisplayName);
        } else if (IsDefaultUser(profile.user)) {
            PointIdentity(defaultUser, defaultPassword, defaultDisplayName);
        } else {
            config.displayname = nullptr;
        }
        config.station = &profile;
        const int rateHz = DeviceRateFor(profile);
        config.audiorate = rateHz;
        config.outrate = rateHz;
        config.encoder = static_cast<int8_t>(profile.encoder);
        config.channels = static_cast<int8_t>(profile.channels);
        config.netrate = profile.sampleRate;
        config.bitrate = profile.bitrate;
    }
    if (engine != nullptr) {
        Startlivelib(0);
    }
}

void CLiveLib::SetDefaultUser(QString user, QString password, QString displayname) {
    QByteArray u = user.toUtf8();
    QByteArray p = password.toUtf8();
    QByteArray d = displayname.toUtf8();
    {
        EngineChange change(this);
        // The configuration also follows when it points at the arrays being
        // replaced (an engine made before any station was chosen), so it
        // never points at released memory.
        if (IsDefaultUser(profile.user) || config.user == defaultUser.constData()) {
            PointIdentity(u, p, d);
        }
        defaultUser.swap(u);
        defaultPassword.swap(p);
        defaultDisplayName.swap(d);
    }
    // u, p and d now hold the old arrays and are released here.
}

void CLiveLib::SetDefaultOrviUser(const QString &user, const QString &password,
                                  const QString &displayname) {
    QByteArray u = user.toUtf8();
    QByteArray p = password.toUtf8();
    QByteArray d = displayname.toUtf8();
    {
        EngineChange change(this);
        if (profile.protocol == ProtocolVemla || config.user == relayUser.constData()) {
            PointIdentity(u, p, d);
        }
        relayUser.swap(u);
        relayPassword.swap(p);
        relayDisplayName.swap(d);
    }
}

void CLiveLib::SetXTalkCompensation(bool on) {
    outputProcessing = on ? 1 : 0;
    if (engine != nullptr) {
        engine->SetProcessing(inputEQ, 0.0, 0.0, outputProcessing);
    }
}

void CLiveLib::NewAudioIO(QString driver, OrviAudioDevice Input, OrviAudioDevice Output,
                          int MonoInput, int MonoOutput, int wlatency) {
    driverName = driver;
    inputDevice = Input;
    outputDevice = Output;
    monoInput = MonoInput;
    monoOutput = MonoOutput;
    latencyMs = wlatency;
    {
        EngineChange change(this);
        const int rateHz = DeviceRateFor(profile);
        config.audiorate = rateHz;
        config.outrate = rateHz;
    }
    emit SendToRemote(-2);
}

int CLiveLib::AudioOn(int, int) {
    inputWidth = 32;
    outputWidth = 32;
    const int result = units.AudioOn(inputDevice, outputDevice, &config, &inputChannels);
    if (result == 0) {
        audioEventTimer_->start();
    }
    return result;
}

int CLiveLib::AudioOff() {
    if (units.AudioOff()) {
        emit DrawLED(1);
    }
    audioEventTimer_->stop();
    PostAudioEvents(); // what the audio did last
    return 0;
}

QString CLiveLib::audioError() const { return QString::fromStdString(units.lastError()); }

QList<OrviAudioDevice> CLiveLib::availableDevices(int direction, const QString &driver,
                                                  bool perChannel) {
    return ::availableDevices(direction, driver, perChannel);
}
