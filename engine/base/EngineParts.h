// The sub-objects of one connection that the engine core makes through a
// factory: the SIP endpoint (protocols 34 and 39), the stream client
// (protocols below 32) and the file player. Each is seen through a narrow
// interface, so the product factory makes what exists and tests make fakes.
//
// Threads: everything here is called on the GUI (control) thread, except
// EngineFilePlayer::GetAudio (audio input thread) and the sender links,
// which run on the sender's encoding thread (see SenderLinks.h).
#pragma once

#include "engine/base/ReceiveMediaSource.h"
#include "engine/base/SenderLinks.h"
#include "engine/base/initplay.h"

#include <cstdint>
#include <memory>

struct initlive;
class ReceiverClock;
// One watched party and the own presence state; the presence part of the
// SIP endpoint defines them.
struct presence;
enum PresenceStatus : int32_t;

class EngineSipEndpoint {
  public:
    virtual ~EngineSipEndpoint() = default;
    virtual void setOption(int option, int value) = 0;
    // REGISTER of every identity: 0, or -1.
    virtual int Register() = 0;
    // Starts the stack and calls or registers: 0, or -1.
    virtual int Connect() = 0;
    // Ends presence, call and registration.
    virtual int ConnectOff() = 0;
    // One event poll: (SIP status << 16) | event, -1 when nothing happened.
    // *text points at the far end's display name (valid until the next poll);
    // eventText, when given, receives the event's text (256 bytes).
    virtual int GetStatus(const char **text, char *eventText) = 0;
    // Re-reads the called user from the station address after a profile
    // change; a running call is left alone.
    virtual int reInit() = 0;
    // The far end's RTP address and port as negotiated (events 3 and 7).
    virtual const char *FarAddress() const = 0;
    virtual int FarPort() const = 0;
    // The jitter setting the far end asked of the current call (the
    // configuration's `jitter` layout), or -1: the station's own applies.
    virtual int64_t CallJitter() const { return -1; }
    // Answers the ringing call; *address receives the far RTP address
    // (valid for the endpoint's life). Result: the far RTP port, or < 0.
    virtual int TakeCall(const char **address) = 0;
    virtual void CallOff() = 0;
    virtual int CallDecline() = 0;
    virtual void SetSubscriptionNames(const char **names) = 0;
    // The watched records and their count.
    virtual int getPresence(presence **records) = 0;
    virtual void setPresence(PresenceStatus status) = 0;
    // What the sender and the receiver read of the endpoint; null for none.
    virtual const SenderSipLink *SenderLink() = 0;
    virtual ReceiveMediaSource *ReceiveMedia() = 0;
};

class EngineStreamClient {
  public:
    virtual ~EngineStreamClient() = default;
    // Logs in: 0, or the client's error code.
    virtual int ShoutStart() = 0;
    virtual void ShoutStop() = 0;
    // True once after the server was lost while streaming.
    virtual bool TakeConnectionLost() = 0;
    // Where the sender puts the encoded blocks.
    virtual SenderStreamLink *SenderLink() = 0;
};

class EngineFilePlayer {
  public:
    virtual ~EngineFilePlayer() = default;
    virtual int Init(const initplay &play, initlive *config) = 0;
    virtual void Run(bool running) = 0;
    // 1 while the list goes on, 0 when it has ended.
    virtual int CheckBuffers() = 0;
    // Null without a renderer.
    virtual playstatus *Status() = 0;
    // Audio input thread: writes `frames` frames of the file over the block
    // (`channels` of the engine wide). Never allocates, blocks or traces.
    virtual void GetAudio(int32_t *block, int frames) = 0;
};

class EngineFactory {
  public:
    virtual ~EngineFactory() = default;
    // Each may return null: the engine then behaves as without that object.
    virtual std::unique_ptr<EngineSipEndpoint> MakeSipEndpoint(initlive *config) = 0;
    virtual std::unique_ptr<EngineStreamClient> MakeStreamClient(initlive *config) = 0;
    virtual std::unique_ptr<EngineFilePlayer> MakeFilePlayer(initlive *config) = 0;
    // The receiver's clock; null: the machine's steady clock. Tests and
    // benchmarks run the receiver on their own time.
    virtual const ReceiverClock *ReceiveClock() { return nullptr; }
};

// The product's factory: the SIP endpoint over NACIP, the stream client over
// shoutlib; the file player `liveplay` once a renderer is installed
// (PlayoutRenderer.h). One process-wide instance without state.
EngineFactory &ProductEngineFactory();
