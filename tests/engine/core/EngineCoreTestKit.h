// Shared pieces of the engine core tests: a recording factory with fake SIP
// endpoint, stream client and file player, a capturing send callback, the
// configuration of a headless engine and an RTP payload reader.
#pragma once

#include "engine/base/EngineParts.h"
#include "engine/base/SenderLinks.h"
#include "engine/base/initlive.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class livelib;

namespace coretest {

class FakeSipEndpoint final : public EngineSipEndpoint, public SenderSipLink {
  public:
    void setOption(int option, int value) override { options.push_back({option, value}); }
    int Register() override { return registerResult; }
    int Connect() override { return connectResult; }
    int ConnectOff() override {
        ++connectOffs;
        return 0;
    }
    int GetStatus(const char **text, char * /*eventText*/) override {
        *text = "Far Name";
        return statusWord;
    }
    int reInit() override { return 0; }
    const char *FarAddress() const override { return "192.0.2.7"; }
    int FarPort() const override { return 6008; }
    int TakeCall(const char **address) override {
        *address = "192.0.2.9";
        return takeCallResult;
    }
    void CallOff() override { ++callOffs; }
    int CallDecline() override { return 7; }
    void SetSubscriptionNames(const char ** /*names*/) override {}
    int getPresence(presence ** /*records*/) override { return 3; }
    void setPresence(PresenceStatus /*status*/) override {}
    const SenderSipLink *SenderLink() override { return this; }
    ReceiveMediaSource *ReceiveMedia() override { return nullptr; }
    int SendPayloadType() const override { return -1; }

    std::vector<std::pair<int, int>> options;
    int registerResult = 0;
    int connectResult = 0;
    int statusWord = -1;
    int takeCallResult = 6010;
    int connectOffs = 0;
    int callOffs = 0;
};

class FakeStreamClient final : public EngineStreamClient, public SenderStreamLink {
  public:
    int ShoutStart() override { return startResult; }
    void ShoutStop() override { ++stops; }
    bool TakeConnectionLost() override {
        const bool was = lost;
        lost = false;
        return was;
    }
    SenderStreamLink *SenderLink() override { return this; }
    void ShoutSend(const unsigned char * /*bytes*/, int length) override { sentBytes += length; }

    int startResult = -14;
    int stops = 0;
    bool lost = false;
    long sentBytes = 0;
};

// Writes a constant over every block while running.
class FakeFilePlayer final : public EngineFilePlayer {
  public:
    int Init(const initplay & /*play*/, initlive *config) override {
        channels = config->channels;
        return 0;
    }
    void Run(bool run) override { running = run; }
    int CheckBuffers() override { return 1; }
    playstatus *Status() override { return &status; }
    void GetAudio(int32_t *block, int frames) override {
        for (int i = 0; i < frames * channels; ++i) {
            block[i] = value;
        }
    }
    int channels = 1;
    bool running = false;
    int32_t value = 0x12340000;
    playstatus status{};
};

// Makes fakes and keeps a pointer to the latest of each (owned by the core).
class FakeFactory final : public EngineFactory {
  public:
    std::unique_ptr<EngineSipEndpoint> MakeSipEndpoint(initlive * /*config*/) override {
        if (!makeSip) {
            return nullptr;
        }
        auto made = std::make_unique<FakeSipEndpoint>();
        sip = made.get();
        ++sipMade;
        return made;
    }
    std::unique_ptr<EngineStreamClient> MakeStreamClient(initlive * /*config*/) override {
        auto made = std::make_unique<FakeStreamClient>();
        stream = made.get();
        return made;
    }
    std::unique_ptr<EngineFilePlayer> MakeFilePlayer(initlive * /*config*/) override {
        auto made = std::make_unique<FakeFilePlayer>();
        player = made.get();
        return made;
    }
    const ReceiverClock *ReceiveClock() override { return receiveClock; }
    const ReceiverClock *receiveClock = nullptr; // the steady clock unless set
    bool makeSip = true;
    FakeSipEndpoint *sip = nullptr;
    int sipMade = 0;
    FakeStreamClient *stream = nullptr;
    FakeFilePlayer *player = nullptr;
};

// Every datagram the engine under test sent, in order.
std::vector<std::vector<uint8_t>> &SentPackets();
int CaptureSend(const unsigned char *data, int length);

// A headless engine configuration: L16 mono, 48 kHz device rates, 20 ms
// blocks, stereo output, sending into SentPackets().
initlive HeadlessConfig(int protocol);

// The 16-bit samples of an RTP packet's payload (header, CSRCs and header
// extension skipped); empty when the packet is not RTP.
std::vector<int16_t> L16Payload(const std::vector<uint8_t> &packet);

// A 32-bit sample of a sine: amplitude 0..1 of full scale.
int32_t Sine(double amplitude, double frequencyHz, int rateHz, long index);

} // namespace coretest

#include "engine/dsp/InputEQ.h"
namespace coretest {
// The processing chain on with no filters and no offset.
inline InputEQ ChainOnly() {
    InputEQ eq{};
    eq.chainon = 1;
    return eq;
}

// Polls the engine's status every 10 ms, as the connection timer does,
// until `event` comes (true) or the time runs out.
bool PollStatusFor(livelib &engine, int event, std::chrono::milliseconds timeout);

} // namespace coretest
