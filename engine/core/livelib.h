// The engine's facade: the one engine object the controller holds. It owns
// the core (live2lib) and forwards every call to it.
//
// Threads: as the core's (live2lib.h): control calls on the GUI thread,
// ASIOAudioIn on the audio input thread, ASIOAudioOut on the audio output
// thread, ReceiveUDP and FillPlayout on the controller's receive thread.
#pragma once

#include "engine/base/EngineParts.h"
#include "engine/base/EngineTypes.h"
#include "engine/base/initplay.h"
#include "engine/dsp/InputEQ.h"

#include <cstdint>

class live2lib;
struct initlive;
struct ConnectionQuality;

class livelib {
  public:
    // factory null: the product's sub-objects.
    explicit livelib(EngineFactory *factory = nullptr);
    ~livelib();
    livelib(const livelib &) = delete;
    livelib &operator=(const livelib &) = delete;

    int Init(initlive *config);
    int ReInit();
    int RestartEncoder();
    int RestartDecoder();
    void setOption(int option, int value);

    // Input entry: `frames` (1..8192) frames of the input device; returns
    // the record buffer, `frames` frames long.
    int32_t *ASIOAudioIn(int32_t *block, int frames, bool send);
    // Output entry: fills `frames` (1..8192) frames of `outchannels`.
    void ASIOAudioOut(int32_t *block, int frames);
    int ReceiveUDP(const uint8_t *data, int length);
    // The receive thread, after each pass over the received datagrams:
    // decodes what the output needs next.
    int FillPlayout();

    int Register();
    int Connect();
    int ConnectOff();
    int KeepAlive(int form);
    int CallOff();
    int CallDecline();
    int TakeCall();
    // One poll of the connection's events. For SIP `data`, when given,
    // receives the event's text (256 bytes).
    int GetStatus(const char **text, char *data);
    void SetSubscriptionNames(const char **names, const char *unused);
    int getPresence(presence **records);
    void setPresence(PresenceStatus status);

    void SetInputGain(double leftDb, double rightDb);
    void SetProcessing(InputEQ eq, double leftDb, double rightDb, OutputProcessing crossTalk);
    void SetCUELevel(double db);
    void SetReturnLevel(double leftDb, double rightDb);
    void GetMicLevel(int *hold, int *current, int reader);
    void GetNetLevel(int *hold, int *current);
    void GetConnectionQuality(ConnectionQuality *far, ConnectionQuality *local);
    // Any thread: what the playout of received audio met so far.
    PlayoutCounts GetPlayoutCounts() const;

    int PlayInit(initplay play);
    playstatus *PlayStatus();
    void PlayRun(bool run);
    int PlayCheck();

    // The core, for tests and diagnostics.
    live2lib *Core() const { return core_; }

  private:
    live2lib *core_;
};
