// The RTP receiver: checks every datagram the controller hands in, keeps the
// payloads in a fixed store of packet slots, reads them back in sequence
// order, measures the network jitter, recognises the codec, decodes and
// conceals, converts to the output rate and queues playout blocks for the
// audio output path at a depth that follows the jitter. It also keeps the
// receive state code the connection LED shows, the relay protocol's hello and
// the far end's quality report.
//
// Everything it parses comes from the network: it never reads past a
// datagram, never loops on what a peer sends, and allocates nothing after
// construction.
//
// Threads:
// - ReceiveUDP and FillPlayout: the controller's receive thread. It starts
//   playout, detects the stream, opens its decoder, keeps the output queue
//   at its target and, after each pass, decodes every stored packet that is
//   next in sequence into the playout ring (PlayoutBuffers.h), up to the
//   output's capacity. The audio output thread reads that ring without any
//   lock, so the output never waits for the receiver, nor needs its lock to
//   play what arrived: a receive thread held up inside the lock holds back
//   only packets that arrive meanwhile.
// - DecodeOnDemand: the audio output thread, only when it finds nothing
//   decoded while packets wait behind a gap: it tries the lock and never
//   waits, and it only decodes with the decoder already open.
// - SendAudio: a fetch and the hand-over in one, for callers that play on
//   the thread that receives (tests, tools).
// - setOption, ReInitPayload, TakeHelloMessage, AllMPDecExit, SetSipEndpoint:
//   the GUI thread, while the engine is not being rebuilt.
// - SetError: any engine thread (input path: 4, output path: 1).
// - The figure getters (Quality, SequenceErrors, ...) and PlayoutReady: any
//   thread, without the lock; each figure is one 32-bit value.
// One lock serialises ReceiveUDP, FillPlayout, SendAudio, DecodeOnDemand
// (which only tries it), setOption, ReInitPayload and the hello record;
// every other member function is called with it held (or, in tests, from one
// thread only).
#pragma once

#include "engine/base/EngineTypes.h"
#include "engine/base/RtpHeaderSize.h"
#include "engine/dsp/SampleRateConverter.h"
#include "engine/receive/PayloadDetection.h"
#include "engine/receive/ReceiveDecoderSeams.h"

#include <atomic>
#include <cstdint>
#include <mutex>

struct initlive;
class ReceiverClock;
class ReceiveMediaSource;

// The packet store: 512 slots of 2048 bytes, about 10 s of 20 ms packets.
constexpr int kPacketSlots = 512;
constexpr int kSlotBytes = 2048;
// Sequence numbers kept of the last reads; five in a row switch loss
// detection on.
constexpr int kReadHistory = 5;
// The last decoded block (repeated for a lost packet) and the converter's
// input buffer, in 32-bit samples.
constexpr int kDecodeBlockSamples = 16384;
// Receive state codes (the low three bits of the configuration's `state`).
enum ReceiveState : int {
    ReceiveStateOk = 0,
    ReceiveStateNothingToPlay = 1,
    ReceiveStateConcealed = 2,
    ReceiveStateBuffering = 3,
    ReceiveStateTimeout = 4,
};
// A held state 2 or 3 is kept this long before state 0 replaces it.
constexpr int kErrorHoldMs = 500;

// Results of ReceiveUDP.
enum ReceiveResult : int {
    ReceiveTooShort = -1,    // shorter than an RTP header; nothing stored
    ReceiveStored = 0,       // stored; or, in the relay protocol, a hello taken
    ReceiveEmpty = 1,        // a valid header with nothing after it: the far end's stop packet
    ReceiveBadHeader = 2,    // header longer than the datagram (CSRCs, extension, padding)
    ReceiveTooLong = 3,      // longer than 2047 bytes
    ReceiveRelayIgnored = 4, // relay protocol: a datagram of the relay's own
    ReceiveOtherSsrc = 5,    // the SSRC filter is on and this is another sender
    ReceiveNotRtp = 6,       // not RTP version 2 (STUN, keep-alives, anything else)
};

// Where playout stands, for the output path to tell why it found nothing to
// play.
enum class PlayoutPhase : int {
    Waiting,      // buffering the first packets since construction or ReInitPayload
    Playing,      // blocks are decoded ahead of the output
    RebufferLate, // the output ran dry with nothing stored: the packets came late
    RebufferLost, // a run of lost packets started buffering over
};

// Frames of the last decoded block, process-wide as the decoders share it.
extern std::atomic<int> LastDecodedFrames;

// The receiver's figures for the quality display and the sender's report.
struct ReceiverQuality {
    int peakJitterMs;
    int totalLatencyMs;
    int sequenceErrors;
    int jitterMinMs;
    int dynamicLatencyMs; // whole ms
    int packetsPerSecond;
    int totalBuffered;
    int underruns;
    int duplicates;
    int farJitterRatio; // the far end's report: per mille, -1 until one arrived
    int farErrors;      // the far end's report: sequence errors, 0 until one arrived
};

class liveudp {
  public:
    // The clock defaults to the machine's steady clock.
    explicit liveudp(initlive *config, const ReceiverClock *clock = nullptr);
    ~liveudp();
    liveudp(const liveudp &) = delete;
    liveudp &operator=(const liveudp &) = delete;

    // Intake of one datagram: a ReceiveResult. A datagram that fails the
    // header check (ReceiveBadHeader, ReceiveTooLong, ReceiveNotRtp) is
    // dropped and counted and changes nothing else.
    int ReceiveUDP(const uint8_t *data, int length);

    // The receive thread's refill, after each receive pass: once the output
    // has played blocks (fewer than the output queue target are in use) it
    // runs the fetch: receive state, top-up to the target, drift control and
    // resync. Returns the blocks it queued.
    int FillPlayout();

    // A fetch that also hands the queued blocks over into `blocks` (room for
    // kPlayoutBlocks): the output path and the receiver on one thread.
    // Returns the count.
    int SendAudio(WavBuf **blocks);

    // The output thread, when the playout ring is empty while a stream
    // plays: decodes and queues the next stored packet at once, when the
    // lock is free, the decoder open and a packet stored. True when a block
    // was queued.
    bool DecodeOnDemand();
    // Blocks the output thread decoded itself, and lost packets concealed,
    // over the receiver's life (the underrun figure starts again with
    // ReInitPayload).
    uint32_t DecodedOnDemand() const { return decodedOnDemand_.load(std::memory_order_relaxed); }
    uint32_t ConcealedPackets() const { return concealed_.load(std::memory_order_relaxed); }

    // Options 14 (SSRC filter) and 16 (jitter minimum and maximum, ms).
    void setOption(int option, int value);

    // Back to the initial state without a new object (codec or station change).
    void ReInitPayload();

    // Copies the hello record and clears its state; returns that state (0
    // nothing new, 1 a hello arrived, 2 relay media arrived).
    int TakeHelloMessage(OrviHelloMessage *copy);

    // Sets the receive state code (see ReceiveState and the hold rules).
    void SetError(int code);

    // The SIP endpoint's receive media (protocols 34 and 39), or null.
    void SetSipEndpoint(ReceiveMediaSource *endpoint);

    // Closes the open decoder; the core calls it before deleting the receiver.
    void AllMPDecExit();

    // Raised when blocks are queued that the output should fetch now.
    bool PlayoutReady() const { return playoutReady_.load(std::memory_order_acquire) != 0; }
    void ClearPlayoutReady() { playoutReady_.store(0, std::memory_order_release); }
    // Any thread: where playout stands, and the packets stored at the last
    // intake or fetch.
    PlayoutPhase Phase() const { return phase_.load(std::memory_order_acquire); }
    int StoredAtLastLook() const { return figStored_.load(std::memory_order_relaxed); }

    ReceiverQuality Quality() const;
    // For the sender's quality report.
    int SequenceErrors() const { return figSequenceErrors_.load(std::memory_order_relaxed); }
    int PeakJitterMs() const { return figPeakJitter_.load(std::memory_order_relaxed); }
    int TotalLatencyMs() const { return figTotalLatency_.load(std::memory_order_relaxed); }
    // Current jitter-buffer length: the minimum plus the dynamic part [ms].
    int BufferMs() const;
    // Grows by one at every store reset, when the received-level meter must
    // start again from zero.
    uint32_t LevelResets() const { return levelResets_.load(std::memory_order_relaxed); }
    // Datagrams dropped by the header check.
    uint32_t MalformedDatagrams() const { return malformed_.load(std::memory_order_relaxed); }

    // What the detection found; -1 while unknown.
    int ReceivedCodec() const { return receivedCodec_; }
    int ReceivedChannels() const { return receivedChannels_; }
    int ReceivedBitrateKbps() const { return receivedBitrateKbps_; }
    int NetRateHz() const { return netRateHz_; }

    // --- Called with the lock held. ---

    // Takes the next packet in sequence order out of the store. Returns the
    // payload length (copied to `dest` when given), 0 for an empty store, -1
    // for a lost packet, or a dummy's tag (-1, -2).
    int RecMsg(uint8_t *dest);
    // Empties the store; the reason is only traced.
    int ResetReceiver(int reason);
    // One playout block at the output rate into `out` (kWavBufSamples):
    // read, detect, decode, convert. Returns frames.
    int WavLoadUdp(int32_t *out);
    // Start and resync steps for one stored packet.
    void WomDoneMsg();
    // Jitter estimate for the packet just stored.
    void CheckJitter();
    // Recomputes the targets after a decode of `frames` output frames.
    void CheckLatency(int frames);

    // Opening, decoding and closing by decoder type.
    int AllMPDecInit(int type, int channels, int length, const uint8_t *data);
    int AllDoMPDec(int32_t *out, int length, const uint8_t *data, int capacitySamples);

    // Store inspection (tests, figures).
    int StoredPackets() const;
    int SlotTag(int slot) const { return tags_[slot]; }
    int SlotLength(int slot) const { return lengths_[slot]; }
    int LastPayloadType() const { return lastPayloadType_; }
    int CurrentSequence() const { return currentSeq_; }
    int BufferTarget() const { return bufferTarget_; }
    int OutputQueueTarget() const { return outputQueueTarget_; }
    int PacketsPerSecond() const { return packetsPerSecond_; }
    int AverageBlock() const { return averageBlock_; }
    int DynamicLatency() const { return dynLatency_; } // [1/256 ms]
    int SmoothedJitterMs() const { return jitter_.jitterMs; }
    int DriftCounter() const { return driftCounter_; }
    int JitterMinMs() const { return jitterMinMs_; }
    int JitterMaxMs() const { return jitterMaxMs_; }
    bool StartPending() const { return startPending_; }
    bool ResyncWarning() const { return resyncWarning_; }
    bool PayloadCheckPending() const { return payloadCheckPending_; }
    int OpenDecoder() const { return openDecoder_; }
    int LossRun() const { return lossRun_; }

  private:
    enum class Detection { Opened, NotReady, NoCodec };

    void InitialState(bool construction);
    int64_t NowMs() const;
    // What the header check takes from a datagram before it is stored.
    struct RtpHeader {
        int payloadType = 0;
        int sequence = 0;
        int payloadOffset = 0;
        int payloadLength = 0;
        uint8_t ssrc[4] = {};
        bool hasReport = false; // a quality report of the far end came with it
        int32_t report[2] = {};
    };
    // The header check; touches nothing. ReceiveStored when the datagram may
    // go into `slot` (named only in the trace), else why not.
    int CheckNewRTP(const uint8_t *data, int length, int slot, RtpHeader *header) const;
    // Puts a checked datagram's payload into the slot and takes its header.
    void Store(const uint8_t *data, const RtpHeader &header, int slot);
    int ChooseSlot() const;
    int OldestSlot() const;
    int FirstFreeSlot() const;
    void CountDuplicate(int tag);
    void TakeHello(const uint8_t *data, int length);
    void DropOldestPacket();
    // The fetch of FillPlayout and SendAudio, lock held; the blocks it queued.
    int Fetch();
    // The receive thread's look-ahead: decodes every stored packet that
    // follows the last one read into the playout ring, so the output finds
    // what it needs next decoded even when this thread is held up inside
    // the lock. Returns the blocks it queued.
    int DecodeAhead();
    // The oldest stored packet is the next in sequence (or a dummy).
    bool NextStoredIsDue() const;
    // Drift drops that found nothing stored, taken from what is stored now.
    void TakePendingDrops();
    // Back to buffering, with the reason for the output path.
    void StartBuffering(PlayoutPhase why);
    void SetJitterBounds(uint32_t word);
    void PublishFigures();
    bool IsSip() const;
    bool ReportsToConfig() const;

    Detection CheckPayload(const uint8_t *data, int length);
    // The format a static or our own payload type names, without changing
    // anything; false for payloads the detection does not know.
    bool FindFormat(int payloadType, const uint8_t *data, int length, StreamFormat *format) const;
    // The packet just read carries another payload type than the stream's
    // and names another playable format: the far end changed its codec.
    bool PayloadTypeChanged(const uint8_t *data, int length) const;
    bool CheckDynamicPayload(const uint8_t *data, int length, StreamFormat *format);
    Detection OpenStream(const StreamFormat &format, int length, const uint8_t *data);
    int DecodeMp2(int32_t *out, int length, const uint8_t *data, int capacitySamples);
    int DecodeAac(int32_t *out, int length, const uint8_t *data, int capacitySamples);
    int DecodeAacUnit(int32_t *out, const uint8_t *data, int length);
    void DecodeAacResult(int result);
    int DecodeVada(int32_t *out, int length, const uint8_t *data, int capacitySamples);
    int ConvertPending(int32_t *out, int decodedFrames, int channelsBefore);
    void MapChannels(int32_t *samples, int frames, int from, int to) const;
    int HeaderBytesToSkip() const;

    // --- Packet store (receive thread, under the lock) ---
    uint8_t slots_[kPacketSlots][kSlotBytes];
    int32_t tags_[kPacketSlots];    // 0 free; seq + 1; -1 resync dummy; -2 minimum-growth dummy
    int32_t lengths_[kPacketSlots]; // payload bytes
    int16_t payloadTypes_[kPacketSlots]; // each stored packet's own
    int protocol_;
    uint8_t lastSsrc_[4] = {};
    int lastPayloadType_ = -1;
    bool ssrcFilter_ = false;
    std::atomic<int32_t> farReport_[2]; // per mille, errors
    int syntheticSeq_ = 0;
    int32_t readHistory_[kReadHistory] = {};
    int currentSeq_ = -1;
    // The payload type of the packet read last, and of the packet the
    // stream's decoder was opened on (-1: none).
    int readPayloadType_ = -1;
    int streamPayloadType_ = -1;
    StreamFormat streamFormat_;
    // The slot and tag RecMsg took last, so a read can be taken back.
    int lastTakenSlot_ = -1;
    int32_t lastTakenTag_ = 0;
    // DecodeOnDemand runs: a packet that needs its stream detected (which
    // may open a decoder and allocate) is left for the receive thread.
    bool onOutputThread_ = false;
    // The last read gave a dummy: its tag -1 looks like a lost packet, but
    // it is delay added on purpose and no loss.
    bool lastReadWasDummy_ = false;
    struct DuplicateWatch {
        int watchedTag = -1;
        int count = 0;
        int64_t windowLeft = 0;
    } dup_;
    std::atomic<int32_t> duplicatesLastWindow_{0};
    OrviHelloMessage hello_{};
    int64_t timeBaseMs_ = 0;
    std::atomic<bool> errorHeld_{false};
    std::atomic<int64_t> errorSinceMs_{0};
    initlive *config_;
    ReceiveMediaSource *sip_ = nullptr;
    const ReceiverClock *clock_;
    std::mutex lock_;
    std::atomic<uint32_t> levelResets_{0};
    std::atomic<uint32_t> malformed_{0}; // datagrams that failed the header check

    // --- Playout ---
    bool startPending_ = true;
    bool resyncWarning_ = false;
    bool payloadCheckPending_ = true;
    std::atomic<int> playoutReady_{0};
    std::atomic<PlayoutPhase> phase_{PlayoutPhase::Waiting};
    std::atomic<uint32_t> decodedOnDemand_{0};
    std::atomic<uint32_t> concealed_{0}; // lost packets concealed, over the receiver's life
    int jitterMinMs_ = 0;
    int jitterMaxMs_ = 0;
    int dynLatency_ = 0; // [1/256 ms]
    int blockMs_ = 20;
    int averageBlock_ = 1024;
    int packetsPerSecond_ = 20;
    int outputQueueTarget_ = 3;
    int bufferTarget_ = 3;
    int totalLatencyMs_ = 50;
    int blocksInUse_ = 0;
    int totalBuffered_ = 0;
    int driftCounter_ = 0;
    uint32_t startBlocks_ = 0; // blocks this start of playout decoded, by index
    // Blocks in the ring decoded ahead of the output queue's target: for the
    // jitter-buffer arithmetic they are still stored packets, so the targets,
    // drift control and latency stay what they were.
    int aheadBlocks_ = 0;
    // Drift drops owed because everything stored was decoded ahead.
    int dropsPending_ = 0;
    struct JitterEstimator {
        bool started = false;
        int64_t lastArrivalMs = 0;
        int lastSeq = 0;
        int jitterMs = 0;
        int64_t lastIntervalMs = 0;
        bool intervalKnown = false; // the first interval was measured
        int peakMs = -1;
        int64_t peakTimeMs = 0;
        int64_t decayTimeMs = 0;
        int sequenceErrors = 0;
    } jitter_;

    // --- Decoding ---
    int receivedCodec_ = -1;
    int receivedBitrateKbps_ = 0;
    int receivedChannels_ = 1;
    int netRateHz_ = 48000;
    int outRateHz_ = 48000;
    int outChannels_ = 2;
    srcconvinst conv_;
    int32_t convIn_[kDecodeBlockSamples];
    int pendingFrames_ = 0;
    int32_t lastBlock_[kDecodeBlockSamples];
    int openDecoder_ = -1;
    int mp2BitrateHz_ = 0;  // the Layer II stream's bit rate, for opening
    int mp2FrameBytes_ = 0; // its first frame's length, traced at opening
    int64_t aacAverage_ = 64000;
    int lossRun_ = 0;
    int underruns_ = 0;
    int16_t pcm16_[kDecodeBlockSamples];     // 16-bit decoder output before widening
    int32_t aacProbe_[kAacDecodeMaxSamples]; // the first LOAS unit, decoded at opening
    ReceiveDecoders decoders_;

    // Figures published for readers without the lock.
    std::atomic<int32_t> figPeakJitter_{0};
    std::atomic<int32_t> figTotalLatency_{0};
    std::atomic<int32_t> figSequenceErrors_{0};
    std::atomic<int32_t> figJitterMin_{0};
    std::atomic<int32_t> figDynLatencyMs_{0};
    std::atomic<int32_t> figPacketsPerSecond_{0};
    std::atomic<int32_t> figTotalBuffered_{0};
    std::atomic<int32_t> figUnderruns_{0};
    std::atomic<int32_t> figStored_{0};
};
