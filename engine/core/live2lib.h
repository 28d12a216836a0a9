// The engine core: owns the sub-objects of one connection (receiver, sender,
// SIP endpoint, stream client, file player), starts and stops the encoder
// worker, and runs the two real-time audio entries between them. The facade
// `livelib` forwards every call here.
//
// Threads:
// - GUI (control) thread: construction, Init, ReInit, RestartEncoder,
//   RestartDecoder, Exit, setOption, Connect, ConnectOff, Register, call
//   control, presence, GetStatus, the gain and processing calls and the
//   level and quality reads. Init, ReInit, RestartEncoder and Exit replace
//   what the other threads use: the caller keeps them out meanwhile.
// - audio input thread: ASIOAudioIn;
// - audio output thread: ASIOAudioOut and ASIOGetAudio;
// - receive thread: ReceiveUDP and FillPlayout (the receiver decodes there).
// The core takes no locks, and neither audio thread waits for the
// receiver's: decoded blocks come from the receive thread through the
// playout ring, which the output reads without a lock; the receive thread
// decodes there every stored packet that is next in sequence, so the output
// never needs the receiver's lock to play what arrived. Only when that ring
// is empty while packets wait behind a gap does the output try the
// receiver's lock to decode the next packet itself, and it goes on at once
// when the lock is busy. The monitor ring and the return
// ring each have one writer and one reader thread; positions are published
// with release order after the samples and read with acquire order.
// Options, gains and levels cross as single 32-bit atomics. Neither entry
// allocates, blocks or traces above level 3 in normal operation.
//
// The object holds about 1 MB of buffers: create it on the heap.
#pragma once

#include "engine/base/EngineOptions.h"
#include "engine/base/EngineParts.h"
#include "engine/base/EngineTypes.h"
#include "engine/dsp/InputEQ.h"
#include "engine/dsp/LevelMetering.h"
#include "engine/dsp/OutputMix.h"
#include "engine/receive/PlayoutBuffers.h"

#include <atomic>
#include <cstdint>
#include <memory>

class liveudp;
class livemic;
struct ConnectionQuality;

// Ring sizes of the audio paths.
constexpr int kRingFrames = 16384; // monitor and return ring, up to two channels
constexpr int kRingMask = kRingFrames - 1;
constexpr int kRingSamples = 2 * kRingFrames;
constexpr int kRecordSamples = 32768;
constexpr int kDelayLineSamples = 131072; // the longest transmit delay plus one
constexpr int kReceiveRingEntries = 16;
// The most frames one entry call takes: half a ring, so the monitor's wrap
// rule (a distance of 8193 or more means the reader overtook) stays sound.
constexpr int kMaxBlockFrames = 8192;
// The hello name, the far address and the status text the core hands out.
constexpr int kFarAddressBytes = 64;

class live2lib {
  public:
    // factory null: the product factory.
    explicit live2lib(EngineFactory *factory);
    ~live2lib();
    live2lib(const live2lib &) = delete;
    live2lib &operator=(const live2lib &) = delete;

    int Init(initlive *config);
    int ReInit();
    int RestartEncoder();
    int RestartDecoder();
    int Exit();
    void setOption(int option, int value);

    int32_t *ASIOAudioIn(int32_t *block, int frames, bool send);
    void ASIOAudioOut(int32_t *block, int frames);
    // Takes up to `maxBlocks` decoded blocks from the playout ring (all by
    // default) into the output's own; returns the count. The output path
    // takes them one at a time as it plays, so the return ring (which a
    // block joins when taken) follows what plays rather than how far the
    // receiver decoded ahead.
    int ASIOGetAudio(int maxBlocks = kPlayoutBlocks);
    int ReceiveUDP(const uint8_t *data, int length);
    // The receive thread, after each receive pass: decodes what the output
    // needs next (the receiver's FillPlayout).
    int FillPlayout();

    int Register();
    int Connect();
    int ConnectOff();
    int KeepAlive(int form);
    int CallOff();
    int CallDecline();
    int TakeCall();
    int GetStatus(const char **text, char *data);
    void SetSubscriptionNames(const char **names);
    int getPresence(presence **records);
    void setPresence(PresenceStatus status);

    void SetInputGain(double leftDb, double rightDb);
    void SetProcessing(const InputEQ &eq, double leftDb, double rightDb,
                       OutputProcessing crossTalk);
    void SetCUELevel(double db);
    void SetReturnLevel(double leftDb, double rightDb);
    void GetMicLevel(int *hold, int *current, int reader);
    void GetNetLevel(int *hold, int *current);
    void GetConnectionQuality(ConnectionQuality *far, ConnectionQuality *local);

    int PlayInit(const initplay &play);
    playstatus *PlayStatus();
    void PlayRun(bool run);
    int PlayCheck();

    // Inspection for tests and diagnostics.
    liveudp *Receiver() const { return receiver_.get(); }
    livemic *Sender() const { return sender_.get(); }
    EngineSipEndpoint *SipEndpoint() const { return sip_.get(); }
    EngineStreamClient *StreamClient() const { return stream_.get(); }
    EngineFilePlayer *FilePlayer() const { return player_.get(); }
    bool WorkerRuns() const { return workerRuns_; }
    int MonitorDelayFrames() const { return monitorDelay_.load(std::memory_order_relaxed); }
    // Output blocks that ran out of received audio (underrun, error 1).
    uint32_t OutputUnderruns() const { return underruns_.load(std::memory_order_relaxed); }
    // Of those, the ones of a hole in a stream, by reason (not those before
    // a stream started or after it ended), with the receiver's counts.
    PlayoutCounts GetPlayoutCounts() const;
    // Received buffers dropped because the 16-entry ring was full.
    uint32_t ReceiveRingDrops() const { return ringDrops_.load(std::memory_order_relaxed); }

  private:
    class ReceiverReport;

    void DeleteReceiver();
    void ReleaseOrCreateSender();
    void InitSender();
    void AllocateAccumulator();
    void ClearPathBuffers();
    void ClearReceiveRing();
    void ResetLevels();
    void SetMonitorDelay();
    void AttachSubObjects();
    // The receiver takes the far end's jitter wish for the call at once, and
    // the station's own setting when the call is over.
    void ApplyCallJitter();

    void MixReturnIntoRecord(int frames);
    void TakeIntoReturnRing(const WavBuf *buffer);
    bool MixNetworkAudio(int32_t *block, int frames);
    void CopyMonitor(int32_t *block, int frames);
    void SendBlock(int32_t *block, int frames);

    EngineFactory *factory_;
    initlive *config_ = nullptr;
    std::unique_ptr<liveudp> receiver_;
    std::unique_ptr<ReceiverReport> report_;
    std::unique_ptr<livemic> sender_;
    std::unique_ptr<EngineSipEndpoint> sip_;
    std::unique_ptr<EngineStreamClient> stream_;
    std::unique_ptr<EngineFilePlayer> player_;
    bool workerRuns_ = false;
    int64_t callJitter_ = -1; // the call's jitter setting the receiver has; -1: the station's
    std::atomic<bool> playing_{false};

    EngineOptions options_;
    int protocol_ = ProtocolRTP;
    int channels_ = 1;    // network channels: the sent block, monitor ring
    int outChannels_ = 2; // output block, receive buffers, return ring
    int recordChannels_ = 1;
    int audiorate_ = 48000;
    int outrate_ = 48000;

    // Input path (audio input thread).
    std::unique_ptr<int32_t[]> accumulator_;
    int accumulatorSamples_ = 0;
    int accumulatorFill_ = 0;
    int timeoutFrames_ = 0;
    int delayWrite_ = 0;

    // Monitor ring: input writes, output reads.
    std::atomic<int> monitorWrite_{-1};
    std::atomic<int> monitorRead_{0};
    std::atomic<int> monitorDelay_{0}; // frames

    // Return ring: output writes, input reads.
    std::atomic<int> returnWrite_{-1};
    std::atomic<int> returnRead_{0};
    int returnTarget_ = 2400; // frames

    // Receive buffer ring (audio output thread only).
    WavBuf *receiveRing_[kReceiveRingEntries] = {};
    int receiveWrite_ = 0;
    int receiveRead_ = 0;
    int receiveOffset_ = 0;
    uint32_t levelResetsSeen_ = 0;

    LevelMetering micLevel_{kMaxLevelReaders};
    LevelMetering netLevel_{1};
    OutputMix outputMix_;

    // Output blocks short of received audio are counted once the stream
    // plays again (a hole); until then they wait here (output thread).
    struct PendingShortBlocks {
        uint32_t emptyRing = 0, latePacket = 0, lostPacket = 0;
    };
    void NoteShortBlock();
    void CommitShortBlocks();
    PendingShortBlocks pendingShort_;

    std::atomic<uint32_t> underruns_{0};
    std::atomic<uint32_t> ringDrops_{0};
    std::atomic<uint32_t> shortEmptyRing_{0};
    std::atomic<uint32_t> shortLatePacket_{0};
    std::atomic<uint32_t> shortLostPacket_{0};

    OrviHelloMessage hello_{}; // the status call's copy; its name is handed out
    char farAddress_[kFarAddressBytes] = {};

    int32_t monitorRing_[kRingSamples];
    int32_t returnRing_[kRingSamples];
    int32_t record_[kRecordSamples];
    int32_t delayLine_[kDelayLineSamples];
};
