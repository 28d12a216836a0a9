// The engine as the controller and the live view see it: exactly the engine
// calls they make, so the controller can be given the real engine or, in
// tests, a scripted one. The controller holds one through its factory.
//
// Threads: control calls on the GUI thread; ASIOAudioIn on the audio input
// thread, ASIOAudioOut on the audio output thread, ReceiveUDP and
// FillPlayout on the receive thread. Init, ReInit, RestartEncoder,
// RestartDecoder and the destructor replace what those threads use: the
// controller keeps them out meanwhile.
#pragma once

#include "engine/base/EngineTypes.h"
#include "engine/dsp/InputEQ.h"

#include <cstdint>
#include <functional>
#include <memory>

struct initlive;
struct initplay;
struct playstatus;
struct ConnectionQuality;
// One watched party and the own presence state, defined by the engine's
// presence part.
struct presence;
enum PresenceStatus : int32_t;

class LiveEngine {
  public:
    virtual ~LiveEngine() = default;

    // Configuration; the engine keeps the record pointer for its life.
    virtual int Init(initlive *config) = 0;
    virtual int ReInit() = 0;
    virtual int RestartEncoder() = 0;
    virtual int RestartDecoder() = 0;
    virtual void setOption(int option, int value) = 0;

    // Audio entries: `frames` is 1..kEngineMaxBlockFrames. The input entry
    // takes stereo frames and returns the block to record (stereo, `frames`
    // long); the output entry writes `frames` frames of `outchannels`.
    virtual int32_t *ASIOAudioIn(int32_t *block, int frames, bool send) = 0;
    virtual void ASIOAudioOut(int32_t *block, int frames) = 0;
    virtual int ReceiveUDP(const uint8_t *data, int length) = 0;
    // After each receive pass: decodes what the output plays next.
    virtual int FillPlayout() = 0;

    // Connection and call control.
    virtual int Register() = 0;
    virtual int Connect() = 0;
    virtual int ConnectOff() = 0;
    virtual int KeepAlive(int form) = 0;
    virtual int CallOff() = 0;
    virtual int CallDecline() = 0;
    virtual int TakeCall() = 0;
    virtual int GetStatus(const char **text, char *data) = 0;

    // Presence.
    virtual void SetSubscriptionNames(const char **names, const char *unused) = 0;
    virtual int getPresence(presence **records) = 0;
    virtual void setPresence(PresenceStatus status) = 0;

    // Levels and processing.
    virtual void SetInputGain(double leftDb, double rightDb) = 0;
    virtual void SetProcessing(InputEQ eq, double leftDb, double rightDb,
                               OutputProcessing crossTalk) = 0;
    virtual void SetCUELevel(double db) = 0;
    virtual void SetReturnLevel(double leftDb, double rightDb) = 0;
    virtual void GetMicLevel(int *hold, int *current, int reader) = 0;
    virtual void GetNetLevel(int *hold, int *current) = 0;
    virtual void GetConnectionQuality(ConnectionQuality *far, ConnectionQuality *local) = 0;
    // Any thread: what the playout of received audio met so far
    // (diagnostics; an engine without a receiver reports nothing).
    virtual PlayoutCounts GetPlayoutCounts() { return {}; }

    // File playout into the stream.
    virtual int PlayInit(initplay play) = 0;
    virtual playstatus *PlayStatus() = 0;
    virtual void PlayRun(bool run) = 0;
    virtual int PlayCheck() = 0;
};

// The most frames one audio entry call takes: the engine's block buffers
// hold 8192 stereo frames.
constexpr int kEngineMaxBlockFrames = 8192;

// Makes a new engine each time the controller needs one.
using LiveEngineFactory = std::function<std::unique_ptr<LiveEngine>()>;
