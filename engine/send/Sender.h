// The sender `livemic`: turns frames of captured audio into what goes on the
// wire. It converts the device rate to the network rate, runs the encoder of
// the configured type (linear PCM itself, the others through SenderCodecs.h)
// and sends the bytes by protocol: RTP packets or raw UDP through the send
// callback of `initlive`, or blocks to the stream client. It also builds the
// keep-alive and stop packets, the relay and Mayah extensions and the SSRC,
// and holds the input chain of the audio input path.
//
// Threads:
// - configuring (GUI) thread: Init, Exit, setOption, setOHDestination, the
//   set* references, InitPreProcessing, SetInputGain; only while the encoder
//   worker is stopped and the audio input does not enter the engine;
// - encoding thread (audio input, or the encoder worker for worker types,
//   never both): ReceiveAudio, Convert, SendRTPAudioMsg; these never
//   allocate, block or trace above level 3;
// - audio input thread: PreProcess, ChannelProcess;
// - GUI thread: SendKeepAlive and SendRTPStopMsg, built in a packet buffer of
//   their own; the stop packet is sent after audio encoding has ended;
// - any thread: OverloadSamples and the counters.
//
// The object is large (converter, redundancy ring): create it on the heap.
#pragma once

#include "engine/base/EngineTypes.h"
#include "engine/dsp/InputChain.h"
#include "engine/dsp/SampleRateConverter.h"
#include "engine/send/SenderCodecs.h"
#include "engine/send/SenderFormat.h"
#include "engine/base/SenderLinks.h"
#include "engine/send/SenderVadaSpeech.h"
#include "engine/base/initlive.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// The largest encoder frame, all channels: one encoder worker slot.
constexpr int kMaxFrameSamples = 8192;

class livemic {
  public:
    livemic();
    ~livemic();
    livemic(const livemic &) = delete;
    livemic &operator=(const livemic &) = delete;

    // Sets the sender up for the record's encoder type and writes
    // `framesize` (and, where the type demands, `netrate`, `channels` and
    // `aacconfig`) into the record. Result 0.
    int Init(initlive *config);
    // Releases the encoder and drops the record. Result 0.
    int Exit();

    // One block of `framesize` x `channels` samples at the device rate:
    // converts, encodes and sends. The encoded bytes are written over the
    // block; result: their count.
    int ReceiveAudio(int32_t *frame);
    // One frame at the network rate, encoded and sent in place; result: the
    // encoded byte count.
    int Convert(int32_t *frame);
    // Packs and sends one RTP packet (aggregating `frames` frames when set);
    // payloadType -1 = the sender's default.
    void SendRTPAudioMsg(const unsigned char *payload, int length, int samples, int payloadType);
    // Relay keep-alive: form 1 with the relay extension, form 0 with the
    // display name.
    void SendKeepAlive(int form);
    // The stop packets of the protocol or the Mayah mode.
    void SendRTPStopMsg();

    // Options 13 (Opus mode bits), 17 (quality reports) and 18 (redundancy
    // delay [ms]); other numbers are ignored. Taken at the next Init.
    void setOption(int option, int value);
    // The last relay hello; the next Init takes the relay number from it.
    void setOHDestination(OrviHelloMessage hello);
    // References (not owned); null clears.
    void setReceiver(const SenderReportSource *receiver) { receiver_ = receiver; }
    void setSipEndpoint(const SenderSipLink *sip) { sip_ = sip; }
    void setStreamClient(SenderStreamLink *stream) { stream_ = stream; }

    // The input chain of the audio input path.
    void InitPreProcessing(const InputEQ &eq, double leftDb, double rightDb);
    void SetInputGain(double leftDb, double rightDb);
    // Device block (two channels when `inputmode` is non-zero) into the
    // record buffer.
    void PreProcess(const int32_t *block, int frames, int32_t *record);
    // Record buffer into the block that is sent, `channels` wide.
    void ChannelProcess(const int32_t *record, int frames, int32_t *block);
    int OverloadSamples(int channel) const { return chain_.OverloadSamples(channel); }

    // Decimates 48 kHz to 9.6 kHz and encodes VADA-s; the bytes are
    // written over `samples`. Result: their count.
    int VADASpchEncodeL(int32_t *samples, int count, SenderVadaEncoder *encoder);

    // Frames dropped because they could not fit a packet or the caller's
    // buffer. Counted, not traced: it happens on the encoding thread.
    uint32_t DroppedFrames() const { return dropped_.load(std::memory_order_relaxed); }
    // The SSRC as it goes on the wire.
    const uint8_t *Ssrc() const { return ssrc_; }
    bool ConverterOn() const { return converterOn_; }
    int EstimateSamples() const { return estimatesamples_; }

  private:
    // What a packet carries besides its payload.
    struct PacketPlan {
        int payloadType;         // on the wire
        int argumentPayloadType; // as asked for: decides the timestamp units
        int extensionBytes;
        int payloadHeaderBytes;
    };

    void ClearState();
    void MakeSsrc();
    void SetUpEncoder();
    void SetUpConverter();
    void ReleaseEncoder();
    int EncodeFrame(int32_t *frame, int *samples);
    void SendEncoded(const unsigned char *bytes, int length, int samples);
    void RoundToSixteen(const int32_t *in, int count, int16_t *out, bool dither);
    void WriteAacAsc(const char *traceName);
    static void MP2Write(void *context, const unsigned char *bytes, int count);

    PacketPlan PlanPacket(int payloadType, uint32_t sequence) const;
    int ExtensionBytes(uint32_t sequence) const;
    void FlushAggregation();
    // Builds one packet in `buffer` (kRtpPacketBytes) and sends it (steps
    // 3-8: header, extension, payload header, prefix and payload,
    // redundancy, counters). The caller has checked the size.
    void EmitPacket(uint8_t *buffer, const PacketPlan &plan, const uint8_t *prefix,
                    int prefixLength, const uint8_t *payload, int length, int samples);
    void Send(uint8_t *packet, int length);
    void CountDrop();

    initlive *config_ = nullptr;
    int protocol_ = 0;
    int encoder_ = 0;
    int channels_ = 1;
    int audiorate_ = 0;
    int netrate_ = 0;
    int framesize_ = 0;
    bool mayah_ = false;

    // Encoders, one family live at a time.
    std::unique_ptr<SenderLayer2Encoder> layer2_;
    std::unique_ptr<SenderAacEncoder> aac_;
    std::unique_ptr<SenderOpusEncoder> opus_;
    std::unique_ptr<SenderG711Encoder> g711_;
    std::unique_ptr<SenderG722Encoder> g722_;
    std::unique_ptr<SenderVadaEncoder> vada_;
    bool encoderReady_ = false; // the type's encoder exists and initialised
    int aacChannels_ = 1;       // HE v2 always encodes two
    VadaSpeechDecimator decimator_;
    uint32_t dither_ = 0x2545F491u; // xorshift32 state of the 16-bit dither
    // Layer II output while MPegConvert runs; null drops what arrives.
    unsigned char *mp2Target_ = nullptr;
    int mp2Capacity_ = 0;
    int mp2Written_ = 0;
    char ascText_[2 * kMaxAsciiAscBytes + 1] = {};

    // Rate conversion.
    srcconvinst conv_;
    bool converterOn_ = false;
    int estimatesamples_ = 0;    // frames buffered before a frame is converted
    std::vector<int32_t> srcIn_; // converter input, sized at Init
    int srcInCapacityFrames_ = 0;
    int srcFillFrames_ = 0;
    std::unique_ptr<int32_t[]> srcOut_;  // one converted frame (kMaxFrameSamples)
    std::unique_ptr<int16_t[]> staging_; // 16-bit encoder input (kMaxFrameSamples)

    // RTP state. The counters are written by the encoding thread and the stop
    // packet, read by the keep-alive.
    std::atomic<uint32_t> sequence_{0};
    std::atomic<uint32_t> timestamp_{0};
    uint8_t ssrc_[4] = {};
    uint8_t packet_[kRtpPacketBytes] = {};
    uint8_t controlPacket_[kRtpPacketBytes] = {}; // keep-alive and stop, GUI thread

    // Frame aggregation.
    int framesWanted_ = 1;
    bool stripAuHeaders_ = false; // HE-AAC over SIP: one AU header section
    int aggregatedFrames_ = 0;
    int aggregatedBytes_ = 0;
    int aggregatedSamples_ = 0;
    int aggregatedArgumentPt_ = -1;
    uint8_t aggregation_[kAggregationBytes] = {};
    uint8_t auHeaders_[kMaxAggregatedFrames][2] = {};

    // Options and redundancy.
    int opusModeBits_ = 0;
    int qualityReports_ = 1; // on until option 17 says otherwise
    int redundancyMs_ = 0;
    int packetsPerSecond_ = 0;
    int redundancyLength_ = 0;
    int redundancyIndex_ = 0;
    std::unique_ptr<uint8_t[]> redundancyRing_; // kRedundancySlots x kRedundancySlotBytes

    // Mayah and relay.
    uint8_t mayahA_[kMayahBlockBytes] = {};
    uint8_t mayahB_[kMayahBlockBytes] = {};
    uint8_t relayExtension_[kRelayExtensionBytes] = {};
    OrviHelloMessage hello_ = {};

    const SenderReportSource *receiver_ = nullptr;
    const SenderSipLink *sip_ = nullptr;
    SenderStreamLink *stream_ = nullptr;

    InputChain chain_;

    std::atomic<uint32_t> dropped_{0};
};
