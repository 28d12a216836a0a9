// The application-side controller over the engine: it owns the engine (made
// through the factory it is given), the engine's configuration record, a
// copy of the current station, the receive thread and the audio units, turns
// user actions into engine calls and engine state into signals.
#pragma once

#include "controller/AudioBlockSink.h"
#include "controller/AudioUnits.h"
#include "controller/ControllerHooks.h"
#include "controller/EngineGate.h"
#include "controller/LiveEngine.h"
#include "controller/RecordWriter.h"
#include "controller/TimerThread.h"
#include "controller/UdpSocketEntry.h"
#include "engine/base/initlive.h"
#include "engine/dsp/ConnectionQuality.h"
#include "engine/dsp/InputEQ.h"
#include "settings/OrviAudioDevice.h"
#include "stations/StationProfile.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QNetworkInterface>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class PlayVideo;
class VideoDecoder;

Q_DECLARE_OPAQUE_POINTER(presence *)

// Threads:
// - GUI thread: construction, destruction and every method and slot not
//   named below, including GetLevels and GetConnectionQuality;
// - audio input thread: AudioInputBuffer;
// - audio output thread: AudioOutputBuffer;
// - receive thread: readPendingDatagrams (through the receive thread's
//   direct connection), SendStop and, from there, StopServerReturnStream;
// - any thread the engine sends on (audio input, encoder worker, GUI):
//   SendUDP, through the send callback SSendUDP.
// The engine gate (EngineGate.h) keeps the audio threads and the receive
// thread's decoding out of the engine while the GUI thread initialises,
// restarts or deletes it, or rewrites the configuration record the engine
// reads: the GUI thread closes it (inside the receive lock) and waits for
// them to leave; they pass it together and never wait. Flags, call state,
// play and record counters that other threads read are atomics; the audio
// threads emit no signals: the GUI thread's hand-over timer does.
class CLiveLib : public QObject, public AudioBlockSink {
    Q_OBJECT

  public:
    // engineFactory makes the engine whenever one is needed; without one the
    // controller runs without an engine.
    explicit CLiveLib(QObject *parent = nullptr, LiveEngineFactory engineFactory = {});
    ~CLiveLib() override;

    // Engine and configuration.
    LiveEngine *engine = nullptr; // written by the GUI thread under the gate
    initlive config;
    StationProfile profile;
    InputEQ inputEQ;
    OutputProcessing outputProcessing = 0;
    std::atomic<int> callState{0};
    char statusText[7] = {};

    // Switches and levels of the live view.
    std::atomic<bool> micOn{false};
    std::atomic<bool> playing{false};
    std::atomic<bool> recording{false};
    std::atomic<bool> listening{false};
    std::atomic<bool> receiveOnly{false};
    std::atomic<bool> micMuted{false};
    std::atomic<int> returnMuted{0};
    double micGain = 0.0;     // [dB]
    double returnLevel = 0.0; // [dB]
    double cueLevel = -100.0; // [dB]; -100 off
    bool micWithCue = false;

    // Threads, locks and buffers.
    TimerThread *receiveThread = nullptr; // its lock is the receive lock
    std::mutex ownLock;
    std::vector<char> receiveBuffer; // datagrams are read into it
    // Datagrams longer than the receive buffer, dropped whole (receive thread).
    std::atomic<long> oversizeDatagrams{0};
    std::mutex recordLock;

    // Settings copied in by the main window.
    int localPort = 5004;
    QByteArray defaultUser, defaultPassword, defaultDisplayName;
    QByteArray relayUser, relayPassword, relayDisplayName;
    QByteArray sipServer;
    QList<QByteArray> extraIdentities;
    QByteArray bindAddress;
    int sipTransport = 0;
    int enableIPv6 = 0;
    int sipDscp = 0;
    int sipSessionTimer = 0;
    int rtpTimeout = 0; // [s]
    int recordMix = 0;
    bool showQuality = false;
    bool autoLoadRecording = false;
    bool autoAnswer = false;
    bool callForwardOn = false;
    QString callForwardNumber, callForwardOffNumber;
    bool presenceOn = false;
    int ownPresence = 1; // PresenceStatus: available

    // Audio input and output.
    QString driverName;
    OrviAudioDevice inputDevice, outputDevice;
    int monoInput = 0;
    std::atomic<int> monoOutput{0}; // 0 both, 1 left only, 2 right only
    int latencyMs = 0;              // magnitude; 0 or below: the devices' default latency
    int inputWidth = 32;            // [bits]
    int outputWidth = 32;           // [bits]
    int inputChannels = 2;          // 1: mono input; written only while audio is off

    // Recording and playout.
    RecordWriter *recordWriter = nullptr; // replaced only while `recording` is clear
    QString recordFolder, recordName, recordPattern;
    int recordNumber = 0;
    std::atomic<long long> recordedSamples{0};
    std::atomic<int> recordMinutes{0};
    std::atomic<int> recordSeconds{0};
    QString playFile;
    std::atomic<int> playIndex{0};
    // Sample rate of the playlist entry at playIndex [Hz], kept beside the
    // list so the output thread never reads the list itself; set together
    // with playIndex.
    std::atomic<int> playRateHz{0};
    bool stopAfterItem = false;
    bool playEnded = false;
    std::atomic<long long> remainingSamples{0};
    std::atomic<long long> playedSamples{0};
    std::atomic<long long> playStartSample{0};
    std::atomic<int> playMinutes{0};
    std::atomic<int> playSeconds{0};
    PlayVideo *videoPlayer = nullptr;
    VideoDecoder *videoDecoder = nullptr;
    std::atomic<long long> lastVideoFrameTime{-1}; // [ms] time of day of the last camera frame

    // Connection (GUI thread unless said otherwise).
    int currentPort = 5004;        // local RTP port of the current connection
    QHostAddress destAddress;      // far end of the primary audio socket
    int destPort = 0;              // far end's RTP port
    QString serverText;            // the server text being connected
    QStringList serverParts;       // the station's server split at '@'
    int registerFailures = 0;      // SIP registration failures since the last success
    QByteArray relayServer;        // "Options/RelayServer": host of the relay (port 5052)
    QByteArray defaultDestination; // "Options/DefaultDestination": host used before a station is
                                   // chosen (port 5010)
    ControllerHooks hooks;

    // Sockets of the connection and where they bind. The two lists are
    // guarded by the receive lock: the GUI thread builds and clears them,
    // the receive thread reads and learns destinations, the send paths walk
    // them.
    std::vector<UDPSocketEntry> audioSockets;
    std::vector<UDPSocketEntry> videoSockets; // the video socket of protocol 40
    QHostAddress bindIPv4{QHostAddress::AnyIPv4};
    QHostAddress bindIPv6{QHostAddress::AnyIPv6};
    QNetworkInterface bindInterface;        // invalid: the system's choice
    QList<QHostAddress> interfaceAddresses; // usable local addresses for stream cloning
    // Limits the stop datagrams a listening connection sends to foreign
    // senders: -1 at start, never reset by a connection (receive thread).
    int stopReplyCountdown = -1;

    // Resolves a server text ("host", "host:port", "[v6]:port", "SRV:name"):
    // its addresses in the resolver's order; the port goes to *port when
    // the text names one and port is not null.
    QList<QHostAddress> GetIPAndPort(const QString &text, int *port);
    // Stream cloning: one socket per usable local address (or one on the
    // bind address), each sending to its target; from firstPort on.
    void BindforSC(const QList<QHostAddress> &targets, int firstPort);
    // Refills interfaceAddresses; the number of IPv4 addresses in it.
    int FillInterfaces();
    // Chooses the interface with that system index (negative: the
    // system's choice) and the bind addresses from it.
    void SetNIC(int index);
    // Marks the socket with the station's QoS class as a DSCP byte.
    void SetQOS(UdpSocket *socket, const QHostAddress &address);
    // The 12-byte stop datagram to a sender (receive thread).
    void SendStop(const QHostAddress &address, int port);

    // Connection timer: the state of the live view's 100 ms ticks.
    int timerPeriod = 100;           // [ms]
    int lastStatus = -2;             // relay status seen last
    int keepAliveCountdown = 0;      // [ms] until the next relay keep-alive
    int sipCountdown = 0;            // [ms] left of the SIP time-out; 0 = not running
    std::atomic<int> silenceTime{0}; // [ms] without an accepted datagram (also the receive thread)

    // Connect and disconnect: empty on success, else a text for the user.
    QString Connect(bool on);
    // The user text for an engine connect or register code.
    QString GetLibConnectError(int code, const QString &server);
    // Drops every socket of the connection.
    void clearSockets();
    void StopQOS();
    // The socket of an answered SIP call: built towards destAddress and
    // destPort (on), or dropped with every other socket (off).
    void DoNACIPSocket(bool on);
    // Points the call's socket at destAddress/destPort (a re-INVITE moved
    // the far end), rebuilding it on the same local port when the address
    // family changes.
    void RetargetCallSocket();
    // Any thread the engine sends on: writes one datagram to every
    // destination while streaming (or always on the relay).
    void SendUDP(const unsigned char *data, int length);

    // Call state machine, driven by the live view's connection timer.
    void InitTimer(int periodMs);
    void ConnectionTimer();
    int SendInvite();
    void StartSendingUDP();
    void StopServerReturnStream(); // GUI or receive thread
    bool CheckNACIP();
    // The microphone switch: empty when done, "MicOff", "SilentOff" or an
    // error text.
    QString Mic(bool on);

    // The camera input of a video station, through the hooks: 0 started.
    int VideoInOn();
    void VideoInOff();

    // Engine lifecycle.
    void Startlivelib(int mode);
    void Stoplivelib();
    void SetDefaultOrviUser(const QString &user, const QString &password,
                            const QString &displayname);

    // Audio units (GUI thread). AudioOn: 0 when audio runs, 1 on failure
    // (the reason in audioError()); both arguments have no effect.
    int AudioOn(int, int);
    int AudioOff();
    QString audioError() const;
    QList<OrviAudioDevice> availableDevices(int direction, const QString &driver, bool perChannel);

    // Audio blocks the engine gate kept out while the engine was being
    // changed (audio input and output threads; a block kept out is dropped
    // or silent).
    std::atomic<long> inputBlocksKeptOut{0};
    std::atomic<long> outputBlocksKeptOut{0};

    // The audio hand-over's signals: the audio threads only count, and this
    // emits redrawRecord, redrawPlay and newPlayingSample for what changed
    // since it last ran. GUI thread; a timer runs it every 40 ms while the
    // audio runs (tests run it themselves).
    void PostAudioEvents();

    // Meters (GUI thread).
    int GetLevels(int *left, int *right);
    void GetConnectionQuality(ConnectionQuality *far, ConnectionQuality *local);

    // ---- Call state machine: connection timer steps and microphone switch ----
    // The steps of one connection-timer tick, run by ConnectionTimer.
    void TestUDPError(bool unused); // the LED step
    void SRTTimer();
    void VEMLATimer(); // the relay step
    void NACIPTimer(); // the SIP step
    // The text of a failed audio start, naming the chosen devices.
    QString AudioStartErrorText();

    // Values kept for the whole run of the program, not per connection (the
    // live view's alternating displays rely on them). GUI thread only; a
    // test starts a fresh run by assigning a new value.
    struct ConnectionTimerRun {
        int ledValue = 1;            // LED value last passed on
        bool decoderWasOpen = false; // decoder flag seen at the previous tick
        bool relayStarted = false;   // the first relay step has run
        int relayTicks = 0;          // relay ring and call repeats
        int sipTicks = 0;            // SIP ring and call repeats
    };
    static ConnectionTimerRun timerRun;
    // ---- end of the call state machine ----

  signals:
    void SendToRemote(int code);
    void UpdateStatusLabel(QString text);
    void UpdateCall(QString text, int code);
    void StopPlay();
    void redrawPlay();
    void redrawRecord();
    void RecordFileIncremented(int number);
    void LiveActive(bool on);
    void StartStopTimer(int type, int ms);
    void DrawLED(int colour);
    void newPlayingSample(int ms);
    void NewPlayFileEditor(QString file, int index);
    void getSubscriptionNames(QStringList *names, QString destination);
    void displayPresence(presence *entries, int count);
    void PlayListFileNrUpdated(int index);
    int VideoInputOn(bool on, void *callback);
    void ShowVideoPlay(bool show);

  public slots:
    int AudioOutputBuffer(int *buff, int size) override;
    int AudioInputBuffer(int *buff, int size, qlonglong timestamp) override;
    int AudioInputBuffer(int *buff, int size);
    void NewProfile(StationProfile *station);
    void NewAudioIO(QString driver, OrviAudioDevice Input, OrviAudioDevice Output, int MonoInput,
                    int MonoOutput, int wlatency);
    void readPendingDatagrams();
    void SetXTalkCompensation(bool on);
    void SetDefaultUser(QString user, QString password, QString displayname);
    void setWorkerPendingThread(bool on);
    void CallDismiss();
    // Socket errors: nothing to do, a lost datagram is not reported.
    void udperror(QAbstractSocket::SocketError error);

  private:
    // Holds the receive lock, then the engine gate, for a change of the
    // engine or of the configuration fields it reads.
    class EngineChange;

    // The processing, CUE, input and return levels for the current engine.
    void ApplyLevels();
    void PointIdentity(const QByteArray &user, const QByteArray &password,
                       const QByteArray &displayname);
    void SendSubscriptions();
    // Audio input: one piece of at most kEngineMaxBlockFrames frames, with
    // the gate held and an engine present.
    void InputPiece(const int32_t *samples, int count, bool monoIn);
    void RecordBlock(int32_t *block, int frames);
    void CountRecorded(int frames);
    void CountPlayed(int frames);
    void FollowCameraLead();

    // ---- Call state machine (private) ----
    struct EngineStatus {
        int word = -1; // (SIP code << 16) | event, the relay status, or -1
        QString text;  // the far end's name as the engine hands it out
    };
    EngineStatus PollEngineStatus();
    // The incoming-call display of the platform.
    void CallStatus(int state, const QString &text, int protocol);
    // A "Follow caller" station takes over the newly received format.
    void FollowReceivedFormat();
    // Streaming stations: the stream client lost its server.
    void StreamTimer();
    // Rewrites configuration fields the engine reads, with the audio and
    // receive threads kept out meanwhile.
    void ChangeConfig(const std::function<void()> &change);
    QString relayCaller_;             // name of the relay caller that rings
    bool streamLossReported_ = false; // code 8 given for this connection
    // ---- end of the call state machine ----

    // Connection set-up and datagrams.
    class ReceiveLockHold; // the receive lock, when a receive thread exists
    // The receive pass over the sockets, under the receive lock.
    void ReadDatagrams();
    QString ConnectStation();
    QString Disconnect();
    QString ConnectListening(int protocol);
    QString ConnectSip();
    QString ConnectResolved(int protocol);
    QString ConnectRelay();
    QString FinishUdpFamily();
    QString FinishConnect();
    QString AudioStartFailure();
    // Audio on, then the engine's connect: empty, or the text for the user.
    QString StartAudioAndEngine();
    QString PortInUseText(int port);
    QString ServerNotFoundText(const QString &server);
    // A socket bound at port, or the next port step by step (never past
    // 65535); null when none binds. Port 0 binds any free port.
    std::unique_ptr<UdpSocket> BindFrom(const QHostAddress &address, int port, int step,
                                        UdpSocket::BindMode mode);
    // BindforSC; false when it tried to bind and no socket came of it.
    bool BindStreamCloning(const QList<QHostAddress> &targets, int firstPort);
    void AddAudioSocket(std::unique_ptr<UdpSocket> socket, const QHostAddress &to, int port);
    // Empty when the call socket stands; else why it could not be opened.
    QString BuildCallSocket(int localPortToUse);
    void EndCallOnDeadSocket(const QString &why);
    void SendStopTo(const UdpEndpoint &to);
    void CallForwardHook(const QString &number);
    QByteArray defaultServer_; // what config.server points at before a station is chosen

    LiveEngineFactory engineFactory_;
    AudioUnits units{this};
    EngineGate engineGate_;
    // What the configuration's texts point at from the engine's creation on.
    QByteArray userAgent_, sipServerBytes_, bindAddressBytes_;
    QList<QByteArray> aliasBytes_;
    std::unique_ptr<const char *[]> aliases_; // what config.aliases points at
    // Audio input thread only.
    std::vector<int32_t> buff1632;    // the staging buffer
    std::vector<int32_t> zeroRecord_; // what a recording gets while the engine is busy
    long long videoLead = 0;          // [us] how far the camera runs ahead
    // Audio output thread only: the format last seen through the gate (used
    // while the gate is closed).
    int outChannelsSeen_ = 2;
    int outLimitBytesSeen_ = 7680;
    // The editor cursor's latest position [ms], -1 while none (output thread),
    // and what the hand-over timer showed last (GUI thread).
    std::atomic<int> playCursorMs_{-1};
    int recordSecondsShown_ = 0;
    int playSecondsShown_ = 0;
    int cursorShownMs_ = -1;
    QTimer *audioEventTimer_ = nullptr;
};

// The engine's send callback: every outgoing datagram goes to
// ControlLiveLib->SendUDP. Any thread the engine sends on.
int SSendUDP(const unsigned char *data, int length);

// The one controller, set by the main window.
extern CLiveLib *ControlLiveLib;
// The application's user agent text, set by the main window at start.
extern QByteArray WebUserAgent;
