// Test helpers for the sender and the encoder worker: a send callback that
// captures every datagram, a reader of RTP header fields, fake encoders for
// every codec family and fake neighbours (SIP endpoint, stream client,
// receiver).
#pragma once

#include "engine/send/Sender.h"
#include "engine/send/SenderCodecs.h"
#include "engine/base/SenderLinks.h"
#include "engine/base/initlive.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sendertest {

// --- captured datagrams ----------------------------------------------------

using Datagram = std::vector<uint8_t>;

// The send callback; thread-safe (the worker sends from its own thread).
int CaptureSend(const unsigned char *data, int length);
void ClearCaptured();
std::vector<Datagram> Captured();
size_t CapturedCount();
// Runs inside CaptureSend before the datagram is stored (null: nothing).
void SetSendHook(std::function<void()> hook);

// Fields of one RTP datagram.
struct Rtp {
    bool extension = false;
    bool marker = false;
    int payloadType = 0;
    uint32_t sequence = 0;
    uint32_t timestamp = 0;
    uint32_t ssrcWire = 0;               // the four bytes read big-endian
    int profile = -1;                    // extension profile, -1 without
    std::vector<uint8_t> extension_data; // extension words after profile and length
    std::vector<uint8_t> payload;        // everything after header and extension
};
Rtp ParseRtp(const Datagram &d);

// A record as the core hands it to the sender: defaults of the controller,
// the capturing callback, and the given codec and protocol.
initlive MakeConfig(int encoder, int protocol, int channels, int netrateHz, int audiorateHz);

// One frame of `frames` x `channels` samples of the same value.
std::vector<int32_t> ConstantFrame(int frames, int channels, int32_t value);

// Samples start..start+frames-1 of a sine of `toneHz` at -6 dBFS at the
// device rate, the same in every channel, interleaved.
std::vector<int32_t> ToneBlock(long start, int frames, int channels, int deviceRateHz,
                               double toneHz);

// Feeds `seconds` of a sine of `toneHz` at -6 dBFS, the same in every
// channel, at the device rate to the sender's ReceiveAudio in blocks of the
// record's `framesize` x `channels`. `pace` is the speed against real time
// (1 real time, 4 four times faster, 0 no waiting); `afterBlock` (may be
// empty) runs after each block.
void FeedTone(livemic &sender, const initlive &config, int deviceRateHz, double toneHz,
              double seconds, double pace, const std::function<void()> &afterBlock = {});

// --- fake neighbours -------------------------------------------------------

struct FakeSip : SenderSipLink {
    int payloadType = -1;
    int SendPayloadType() const override { return payloadType; }
};

struct FakeStream : SenderStreamLink {
    std::vector<Datagram> blocks;
    void ShoutSend(const unsigned char *bytes, int length) override {
        blocks.emplace_back(bytes, bytes + length);
    }
};

struct FakeReceiver : SenderReportSource {
    SenderReportFigures figures{3, 12, 80};
    SenderReportFigures ReportFigures() const override { return figures; }
};

// --- fake encoders ---------------------------------------------------------

// What the fakes were given, and how they answer. Reset by InstallFakes.
struct FakeLog {
    // Layer II
    int mp2SamplingIndex = -1;
    int mp2BitrateIndex = -1;
    int mp2Stereo = -1;
    int mp2Converts = 0;
    int mp2FrameBytes = 384;
    std::vector<int16_t> mp2LastLeft; // input of the last MPegConvert
    std::vector<int16_t> mp2LastRight;
    // AAC
    int aacType = -1;
    int aacChannels = -1;
    int aacFrameLength = -1;
    int aacRaw = -1;
    int aacRate = -1;
    int aacBitrate = -1;
    int aacInitResult = 0;
    int aacFrameBytes = 200;
    int aacLastCount = 0;
    std::vector<int16_t> aacLastInput;
    std::vector<uint8_t> aacAsc = {0xF8, 0xE6, 0x30, 0x00};
    // Opus
    int opusRate = -1;
    int opusBitrate = -1;
    int opusChannels = -1;
    int opusFlags = -1;
    int opusResult = 100; // bytes per frame, or a negative error
    // G.711 / G.722
    int g711Law = -1;
    // VADA
    int vadaChannels = -1;
    int vadaBits = -1;
    std::vector<int16_t> vadaLastInput;
    std::vector<int16_t> vadaSpeechLastInput;
    // Which families are installed.
    bool layer2 = true, aac = true, opus = true, g711 = true, g722 = true, vada = true;
};
FakeLog &Fakes();

// Registers the fakes whose flags are set in Fakes() (after resetting it when
// `reset`), and unregisters the others.
void InstallFakes(bool reset = true);
void RemoveFakes();

// The fake Opus packet: byte 0 = the frame's first sample >> 16 (a frame
// number), byte 1 = 1 when every sample of the frame equals the first, then
// zero bytes up to opusResult.

// A sender on the heap with fakes installed and the capture cleared.
class SenderFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Initialises the sender with `c` (kept in `config`).
    void Start(const initlive &c);
    // Feeds `blocks` blocks of `framesize` frames, all samples `value`;
    // returns the bytes ReceiveAudio reported.
    int Feed(int blocks, int32_t value);
    std::vector<Rtp> Packets() const;

    std::unique_ptr<livemic> sender;
    initlive config{};
    FakeReceiver receiver;
    FakeSip sip;
    FakeStream stream;
};

} // namespace sendertest
