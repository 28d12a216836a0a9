// The engine core's control side: creation, Init and its relatives, options,
// connection calls, the status poll, gains and level reads.
#include "engine/core/live2lib.h"

#include "engine/base/Trace.h"
#include "engine/base/initlive.h"
#include "engine/dsp/ConnectionQuality.h"
#include "engine/dsp/VuPixels.h"
#include "engine/receive/PlayoutBuffers.h"
#include "engine/receive/liveudp.h"
#include "engine/send/EncoderWorker.h"
#include "engine/send/Sender.h"
#include "stations/StationProfile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

bool IsSipCall(int protocol) { return protocol == ProtocolSIP || protocol == ProtocolSIPVideo; }
// Relies on the numbering of the protocols: those below the first RTP one are streams.
bool IsStreamProtocol(int protocol) { return protocol < kFirstRtpProtocol; }
bool IsSrtProtocol(int protocol) {
    return protocol == ProtocolSRTSend || protocol == ProtocolSRTReceive;
}

// Options a new SIP endpoint gets, in this order, before option 4.
constexpr int kSipEndpointOptions[] = {
    OptionSipTransport, OptionSipIPv6,     OptionDefaultUser,    OptionSipDscp,   OptionSipSrv,
    OptionSessionTimer, OptionSipDnsCache, OptionAcceptReInvite, OptionClearMode,
};
// Answer modes of the SIP endpoint (option 4).
constexpr int kAnswerKeepEncoder = 0;
constexpr int kAnswerAdoptCodec = 2;
// Events of the status poll that carry the far end's RTP address.
constexpr int kEventCallAnswered = 3;
constexpr int kEventCallProceeding = 7;

// The configuration's `state` is shared with the receiver's threads.
void StoreState(initlive *config, int value) {
    // Relaxed order is enough because the value publishes no other data; the input path loads it
    // with the matching builtin and keeps its low three bits.
    __atomic_store_n(&config->state, value, __ATOMIC_RELAXED);
}

} // namespace

// The receiver's figures for the sender's quality report.
class live2lib::ReceiverReport final : public SenderReportSource {
  public:
    explicit ReceiverReport(const liveudp *receiver) : receiver_(receiver) {}
    SenderReportFigures ReportFigures() const override {
        return {receiver_->SequenceErrors(), receiver_->PeakJitterMs(),
                receiver_->TotalLatencyMs()};
    }

  private:
    // Not owned. DeleteReceiver destroys the report before the receiver it points to.
    const liveudp *receiver_;
};

// A null factory selects the product's own. The receiver, sender and connection objects are not
// made here but by Init.
live2lib::live2lib(EngineFactory *factory)
    : factory_(factory != nullptr ? factory : &ProductEngineFactory()) {
    outputMix_.InitLimiter();
    InitWavBuf();
    std::memset(monitorRing_, 0, sizeof monitorRing_);
    std::memset(returnRing_, 0, sizeof returnRing_);
    std::memset(record_, 0, sizeof record_);
    std::memset(delayLine_, 0, sizeof delayLine_);
}

live2lib::~live2lib() { Exit(); }

// The order counts: the receiver's decoders exit while it still exists, the sender lets go of the
// report, and the report goes before the receiver it reads. Works without a receiver too, as on
// the first Init.
void live2lib::DeleteReceiver() {
    if (receiver_ != nullptr) {
        receiver_->AllMPDecExit();
    }
    if (sender_ != nullptr) {
        sender_->setReceiver(nullptr);
    }
    report_.reset();
    receiver_.reset();
}

// The sender object outlives a reconfiguration: the first call makes it, later ones close it with
// Exit and keep it. Callers stop the encoder worker beforehand, as it may still be encoding
// through this sender. The report is attached each time because DeleteReceiver takes it away.
void live2lib::ReleaseOrCreateSender() {
    if (sender_ == nullptr) {
        sender_ = std::make_unique<livemic>();
        sender_->setOption(OptionQualityReports, 1);
    } else {
        sender_->Exit();
    }
    sender_->setReceiver(report_.get());
}

// Init's sender set-up: its options, its Init and the encoder worker.
void live2lib::InitSender() {
    sender_->setOption(OptionOpusModeBits, options_.Get(OptionOpusModeBits));
    sender_->setOption(OptionQualityReports, options_.SenderQualityReports());
    sender_->setOption(OptionRedundancy, options_.Get(OptionRedundancy));
    sender_->Init(config_);
    // When the worker does not start, SendBlock passes each full frame to the sender directly on
    // the input thread.
    workerRuns_ = audiothread.init(sender_.get(), config_);
    // Anything but 2 input channels counts as one, and anything but 1 output channel counts as
    // two, so odd configuration values still give a valid layout.
    channels_ = config_->channels == 2 ? 2 : 1;
    outChannels_ = config_->outchannels == 1 ? 1 : 2;
    // With a non-zero input mode the recording has two channels even when only one is sent.
    recordChannels_ = config_->inputmode != 0 ? 2 : channels_;
    audiorate_ = config_->audiorate;
    outrate_ = config_->outrate;
}

// Needs channels_ from InitSender. The size is in samples, not frames: a framesize of 480 with two
// channels gives 960, if the cap allows it. The lower bound of one frame matters, since the loop
// in SendBlock would never advance with an accumulator of size 0.
void live2lib::AllocateAccumulator() {
    accumulatorSamples_ =
        std::clamp(config_->framesize, 1, kMaxFrameSamples / channels_) * channels_;
    accumulator_ = std::make_unique<int32_t[]>(static_cast<size_t>(accumulatorSamples_));
    accumulatorFill_ = 0;
}

// Zeroing the delay line keeps audio from before a restart out of the transmit delay. The return
// ring is not touched here: Init clears it itself, while ReInit and RestartEncoder let it run on.
void live2lib::ClearPathBuffers() {
    std::memset(monitorRing_, 0, sizeof monitorRing_);
    std::memset(record_, 0, sizeof record_);
    std::memset(delayLine_, 0, sizeof delayLine_);
    delayWrite_ = 0;
}

// A null entry means "ran out" to the output path and "free" to ASIOGetAudio, so the entries, both
// indices and the offset into the current block have to be reset together.
void live2lib::ClearReceiveRing() {
    std::fill(std::begin(receiveRing_), std::end(receiveRing_), nullptr);
    receiveWrite_ = 0;
    receiveRead_ = 0;
    receiveOffset_ = 0;
    // Short blocks are counted only once the stream plays again, so dropping the pending ones
    // keeps a restart's gap out of the counts.
    pendingShort_ = PendingShortBlocks{};
}

void live2lib::ResetLevels() {
    micLevel_.SetLevelTCs(config_->audiorate, config_->levelattack, config_->levelrelease);
    const int netRate = config_->outchannels == 0 ? 0 : config_->outrate;
    netLevel_.SetLevelTCs(netRate, config_->levelattack, config_->levelrelease);
    micLevel_.Clear();
    netLevel_.Clear();
    // Taking over the receiver's present count stops ASIOAudioOut from mistaking earlier resets
    // for a new one.
    levelResetsSeen_ = receiver_ != nullptr ? receiver_->LevelResets() : 0;
}

void live2lib::SetMonitorDelay() {
    // 20 ms at 48000 Hz gives 960 frames; the product is formed in 64 bits so it cannot overflow.
    // A change while audio runs leaves the ring positions alone: CopyMonitor then skips ahead by
    // half the delay, or plays silence, until the distance fits.
    const int64_t frames =
        static_cast<int64_t>(options_.MonitorDelayMs(config_->blockms)) * config_->audiorate / 1000;
    // Half a ring at most: the output must be able to tell late from early.
    monitorDelay_.store(static_cast<int>(std::clamp<int64_t>(frames, 0, kRingFrames / 2 - 1)),
                        std::memory_order_relaxed);
}

void live2lib::AttachSubObjects() {
    ReceiveMediaSource *media = sip_ != nullptr ? sip_->ReceiveMedia() : nullptr;
    receiver_->SetSipEndpoint(media);
    sender_->setSipEndpoint(sip_ != nullptr ? sip_->SenderLink() : nullptr);
}

// Gives the receiver the jitter bounds of the current call, or the configuration's when the call
// has none (below 0). Nothing is sent unless the value changed, so it can follow every SIP step
// and status poll. Code that restarts the receiver first sets callJitter_ to -1, meaning the
// configuration's bounds are in force, so a call's own bounds count as a change and are sent
// again.
void live2lib::ApplyCallJitter() {
    // 64 bits wide, so that even the word 0xFFFFFFFF differs from -1.
    const int64_t wanted = sip_ != nullptr ? sip_->CallJitter() : -1;
    // Without a receiver callJitter_ stays as it was, so the value is not recorded as applied.
    if (wanted == callJitter_ || receiver_ == nullptr) {
        return;
    }
    callJitter_ = wanted;
    const uint32_t word = wanted >= 0 ? static_cast<uint32_t>(wanted) : config_->jitter;
    receiver_->setOption(OptionJitterBounds, static_cast<int>(word));
}

// Takes everything down and builds it again for the given configuration. Only the pointer is kept,
// so the record must outlive this object or its last Exit, which still writes to it. Only a null
// configuration is refused: a stream client or SIP endpoint that the factory did not deliver shows
// up later as a failing Connect.
int live2lib::Init(initlive *config) {
    if (config == nullptr) {
        return -1;
    }
    // The worker may still encode a frame of the sender replaced below.
    if (workerRuns_) {
        audiothread.stop();
        workerRuns_ = false;
    }
    // The configuration, with the station copied into it.
    config_ = config;
    // Has to come before the protocol is read, because the station can bring its own.
    CopyStationIntoConfig(config);
    // Remembers which protocol the sub-objects are made for; ReInit compares against it.
    protocol_ = config->protocol;
    // A fresh receiver and its report.
    DeleteReceiver();
    receiver_ = std::make_unique<liveudp>(config, factory_->ReceiveClock());
    report_ = std::make_unique<ReceiverReport>(receiver_.get());
    receiver_->setOption(OptionReceiveTimeout, options_.Get(OptionReceiveTimeout));
    // The sender: made the first time, closed and kept after that.
    ReleaseOrCreateSender();
    // The file player, stream client and SIP endpoint of the last
    // configuration go.
    player_.reset();
    playing_.store(false, std::memory_order_relaxed);
    if (stream_ != nullptr) {
        stream_->ShoutStop();
    }
    // The sender drops its link before the client behind it is destroyed; the same holds for the
    // SIP endpoint below.
    sender_->setStreamClient(nullptr);
    stream_.reset();
    sender_->setSipEndpoint(nullptr);
    sip_.reset();
    // The sender for the new format.
    InitSender();
    // Frame accumulator, return ring and path buffers.
    AllocateAccumulator();
    std::memset(returnRing_, 0, sizeof returnRing_);
    ClearPathBuffers();
    // The monitor and return rings start empty.
    SetMonitorDelay();
    // A write position of -1 means nothing was written yet. The first writer then starts at a set
    // distance past the read position, monitorDelay_ here and returnTarget_ for the return ring.
    // Until then the output gets silence from the monitor, and the record mix is left alone.
    monitorWrite_.store(-1, std::memory_order_relaxed);
    monitorRead_.store(0, std::memory_order_relaxed);
    returnWrite_.store(-1, std::memory_order_relaxed);
    returnRead_.store(0, std::memory_order_relaxed);
    // A twentieth of a second, so 48000 Hz gives 2400 frames if half the ring holds them.
    // MixReturnIntoRecord then mixes from a distance of 1200 frames on and skips ahead by 1200
    // when it exceeds 3600.
    returnTarget_ = std::clamp(config->audiorate / 20, 1, kRingFrames / 2);
    // Receive ring, levels and output mix from their starting values.
    ClearReceiveRing();
    ResetLevels();
    // Cue and return levels set earlier are lost here, so they must be set again after Init; a
    // ReInit that keeps the protocol leaves them.
    outputMix_.SetCUELevel(0.0);
    outputMix_.SetReturnLevel(0.0, 0.0);
    outputMix_.InitLimiter();
    // The sub-object the protocol needs: a stream client or a SIP endpoint.
    if (IsStreamProtocol(protocol_)) {
        stream_ = factory_->MakeStreamClient(config);
        sender_->setStreamClient(stream_ != nullptr ? stream_->SenderLink() : nullptr);
    } else if (IsSipCall(protocol_)) {
        sip_ = factory_->MakeSipEndpoint(config);
        if (sip_ != nullptr) {
            // Options set while there was no endpoint were only stored; here the new endpoint
            // catches up.
            for (const int option : kSipEndpointOptions) {
                sip_->setOption(option, options_.Get(option));
            }
            // Only a station with answer mode 0 keeps the encoder; having no station at all means
            // adopting the codec.
            const bool keep = config->station != nullptr && config->station->answerMode == 0;
            sip_->setOption(OptionAnswerMode, keep ? kAnswerKeepEncoder : kAnswerAdoptCodec);
        }
    }
    // Done for every protocol: without a SIP endpoint both sides receive null.
    AttachSubObjects();
    callJitter_ = -1; // the new receiver has the station's
    // Configured.
    StoreState(config, 1);
    timeoutFrames_ = 0;
    return 0;
}

// The lighter restart: the receiver and the SIP endpoint are kept and reinitialised in place, and
// the sender is reopened. The stream test sees the protocol from before the station is copied in;
// a station that brings a different one goes through Init.
int live2lib::ReInit() {
    if (config_ == nullptr || IsStreamProtocol(config_->protocol)) {
        return -1;
    }
    // The current station, as Init takes it: another station chosen since
    // brings its own protocol, jitter, DSCP, packet time and STUN server.
    CopyStationIntoConfig(config_);
    if (config_->protocol != protocol_) {
        // Another kind of connection needs the sub-objects Init makes for it.
        return Init(config_);
    }
    if (workerRuns_) {
        audiothread.stop();
        workerRuns_ = false;
    }
    player_.reset();
    playing_.store(false, std::memory_order_relaxed);
    if (stream_ != nullptr) {
        stream_->ShoutStop();
        sender_->setStreamClient(nullptr);
        stream_.reset();
    }
    ReleaseOrCreateSender();
    ClearPathBuffers();
    InitSender();
    AllocateAccumulator();
    SetMonitorDelay();
    // Only the write position is reset: the next input block puts it monitorDelay_ frames past
    // wherever the output is reading, so the delay must already be set.
    monitorWrite_.store(-1, std::memory_order_relaxed);
    ClearReceiveRing();
    ResetLevels();
    receiver_->ReInitPayload();
    if (sip_ != nullptr) {
        sip_->reInit();
    }
    callJitter_ = -1; // the receiver's start took the station's
    // Gives a call that is still up its own bounds back.
    ApplyCallJitter();
    InitWavBuf();
    StoreState(config_, 1);
    timeoutFrames_ = 0;
    return 0;
}

// Reopens the sending side alone, from the configuration as it stands; the station is not copied
// in again. The monitor ring is zeroed but keeps its positions, so the output reads silence until
// it reaches newly written input.
int live2lib::RestartEncoder() {
    if (config_ == nullptr) {
        return -1;
    }
    if (workerRuns_) {
        audiothread.stop();
        workerRuns_ = false;
    }
    ReleaseOrCreateSender();
    ClearPathBuffers();
    InitSender();
    AllocateAccumulator();
    micLevel_.Clear();
    netLevel_.Clear();
    return 0;
}

// The counterpart for the receiving side: sender, connection objects and rings stay as they are.
int live2lib::RestartDecoder() {
    if (receiver_ == nullptr) {
        return -1;
    }
    receiver_->ReInitPayload();
    callJitter_ = -1; // the receiver's start took the station's
    ApplyCallJitter();
    return 0;
}

// Also run by the destructor. Each part is tested before use, so a call without Init, or a second
// one, finds nothing left to do.
int live2lib::Exit() {
    accumulator_.reset();
    accumulatorSamples_ = 0;
    accumulatorFill_ = 0;
    player_.reset();
    playing_.store(false, std::memory_order_relaxed);
    if (sender_ != nullptr) {
        // Before the receiver goes: the worker's sender reads its figures.
        if (workerRuns_) {
            audiothread.stop();
            workerRuns_ = false;
        }
    }
    DeleteReceiver();
    // DeleteReceiver still calls into the sender, so the sender is destroyed after it.
    if (sender_ != nullptr) {
        sender_->Exit();
        sender_.reset();
    }
    // The stream client and the SIP endpoint go last, because the sender and receiver held links
    // to them.
    if (stream_ != nullptr) {
        stream_->ShoutStop();
        stream_.reset();
    }
    sip_.reset();
    // The far address lives here; the record must not keep pointing at it.
    if (config_ != nullptr && config_->sendaddress == farAddress_) {
        config_->sendaddress = nullptr;
    }
    return 0;
}

// A value that options_ refuses reaches nobody. An accepted one is kept there and passed at once
// to those parts concerned that exist.
void live2lib::setOption(int option, int value) {
    if (!options_.Set(option, value)) {
        return;
    }
    const int stored = options_.Get(option);
    switch (option) {
    case OptionReceiveTimeout:
    case OptionSsrcFilter:
    case OptionJitterBounds:
        if (receiver_ != nullptr) {
            // The jitter bounds go on as given, the other two as stored. callJitter_ is left
            // alone, so these bounds hold until a call's own bounds change or the receiver
            // restarts.
            receiver_->setOption(option, option == OptionJitterBounds ? value : stored);
        }
        break;
    case OptionOpusModeBits:
    case OptionRedundancy:
        if (sender_ != nullptr) {
            sender_->setOption(option, stored);
        }
        break;
    case OptionQualityReports:
        if (sender_ != nullptr) {
            sender_->setOption(OptionQualityReports, options_.SenderQualityReports());
        }
        break;
    case OptionMonitorDelay:
        if (config_ != nullptr) {
            SetMonitorDelay();
        }
        break;
    default:
        break;
    }
    // The quality-report setting is worked out again when the clear mode changes. This stands
    // outside the switch because the clear mode also goes to the SIP endpoint below.
    if (option == OptionClearMode && sender_ != nullptr) {
        sender_->setOption(OptionQualityReports, options_.SenderQualityReports());
    }
    // The options named here belong to the receiver, the sender or the audio paths, which read the
    // record mix and transmit delay from options_ themselves. Any option not listed reaches the
    // endpoint, so a new one that is not meant for SIP must be added.
    if (sip_ != nullptr && option != OptionReceiveTimeout && option != OptionRecordMix &&
        option != OptionMonitorDelay && option != OptionOpusModeBits &&
        option != OptionSsrcFilter && option != OptionTransmitDelay &&
        option != OptionJitterBounds && option != OptionQualityReports &&
        option != OptionRedundancy) {
        sip_->setOption(option, stored);
    }
}

int live2lib::ReceiveUDP(const uint8_t *data, int length) {
    if (receiver_ == nullptr) {
        return -1;
    }
    return receiver_->ReceiveUDP(data, length);
}

int live2lib::FillPlayout() { return receiver_ != nullptr ? receiver_->FillPlayout() : 0; }

int live2lib::Register() { return sip_ != nullptr ? sip_->Register() : -1; }

// The port left behind depends on the protocol: -1 for streams and plain RTP, 0 after a successful
// SIP connect until GetStatus or TakeCall fills in the far one, and unchanged for SRT.
int live2lib::Connect() {
    if (config_ == nullptr) {
        return -1;
    }
    if (IsStreamProtocol(protocol_)) {
        config_->sendport = -1;
        return stream_ != nullptr ? stream_->ShoutStart() : -1;
    }
    if (IsSipCall(protocol_)) {
        if (sip_ == nullptr || sip_->Connect() != 0) {
            // Needed on the failing path too; with no endpoint this falls back to the
            // configuration's bounds.
            ApplyCallJitter();
            return -1;
        }
        ApplyCallJitter();
        config_->sendport = 0;
        TraceL(1, "NACIP connect on,sendaddress=%s,sendport=%d",
               config_->sendaddress != nullptr ? config_->sendaddress : "", config_->sendport);
        return 0;
    }
    if (IsSrtProtocol(protocol_)) {
        return 0;
    }
    config_->sendport = -1;
    return 0;
}

// Ends the connection but destroys nothing, so Connect can follow without Init. The result is 0 in
// every case.
int live2lib::ConnectOff() {
    TraceL(1, "Connect Off, protocol=%d", protocol_);
    if (IsSipCall(protocol_)) {
        if (sip_ != nullptr) {
            sip_->ConnectOff();
            ApplyCallJitter();
        }
    } else if (IsSrtProtocol(protocol_)) {
        // SRT sends nothing of ours.
    } else if (stream_ != nullptr) {
        stream_->ShoutStop();
    } else if (sender_ != nullptr) {
        TraceL(1, "Sending rtp stop");
        sender_->SendRTPStopMsg();
    }
    return 0;
}

int live2lib::KeepAlive(int form) {
    if (protocol_ != ProtocolVemla || sender_ == nullptr) {
        return -1;
    }
    TraceL(1, "Sending rtp keep alive");
    sender_->SendKeepAlive(form);
    return 0;
}

int live2lib::CallOff() {
    if (sip_ == nullptr) {
        return -1;
    }
    sip_->CallOff();
    ApplyCallJitter();
    return 0;
}

// Without an endpoint this returns 0, unlike CallOff and TakeCall, which return -1.
int live2lib::CallDecline() {
    if (sip_ == nullptr) {
        return 0;
    }
    const int result = sip_->CallDecline();
    ApplyCallJitter();
    return result;
}

// The endpoint answers with the far port; a negative value is a failure and is returned with the
// send address and port untouched.
int live2lib::TakeCall() {
    if (sip_ == nullptr) {
        return -1;
    }
    const char *address = nullptr;
    const int port = sip_->TakeCall(&address);
    ApplyCallJitter();
    if (port < 0) {
        return port;
    }
    // The configuration holds only a pointer, so the text is copied into this object's own buffer,
    // cut to its size if need be. Exit withdraws the pointer.
    std::snprintf(farAddress_, sizeof farAddress_, "%s", address != nullptr ? address : "");
    config_->sendaddress = farAddress_;
    config_->sendport = port;
    TraceL(1, "NACIP take call,sendaddress=%s,sendport=%d", farAddress_, port);
    return 0;
}

// The meaning of the result depends on the protocol: the endpoint's event word for SIP, the hello
// state for Vemla, and for a stream 0 when the connection was lost. A -1 means nothing to report
// or no object to ask.
int live2lib::GetStatus(const char **text, char *data) {
    if (IsSipCall(protocol_)) {
        if (sip_ == nullptr) {
            return -1;
        }
        const int word = sip_->GetStatus(text, data);
        ApplyCallJitter();
        // The event sits in the low 16 bits, so a word of 0x10007 is event 7 and updates the far
        // address; the caller still gets the whole word.
        const int event = word & 0xFFFF;
        if (word != -1 && (event == kEventCallAnswered || event == kEventCallProceeding)) {
            const char *address = sip_->FarAddress();
            std::snprintf(farAddress_, sizeof farAddress_, "%s", address != nullptr ? address : "");
            config_->sendaddress = farAddress_;
            config_->sendport = sip_->FarPort();
        }
        return word;
    }
    if (protocol_ == ProtocolVemla) {
        if (text != nullptr) {
            *text = nullptr;
        }
        if (receiver_ == nullptr) {
            return -1;
        }
        // A copy of our own: the receive thread may overwrite the receiver's
        // record at the next hello while the caller still reads the name.
        const int state = receiver_->TakeHelloMessage(&hello_);
        // State 1 brings a hello: the sender takes its destination from it, and the name handed
        // out points into hello_, so it holds only until a later poll overwrites that.
        if (state == 1) {
            sender_->setOHDestination(hello_);
            if (text != nullptr) {
                *text = hello_.name;
            }
        }
        return state;
    }
    if (IsStreamProtocol(protocol_) && stream_ != nullptr && stream_->TakeConnectionLost()) {
        if (text != nullptr) {
            *text = nullptr;
        }
        return 0;
    }
    return -1;
}

void live2lib::SetSubscriptionNames(const char **names) {
    if (sip_ != nullptr) {
        sip_->SetSubscriptionNames(names);
    }
}

int live2lib::getPresence(presence **records) {
    return sip_ != nullptr ? sip_->getPresence(records) : 0;
}

void live2lib::setPresence(PresenceStatus status) {
    if (sip_ != nullptr) {
        sip_->setPresence(status);
    }
}

// Without a sender the gains are dropped, not stored, so they must be set after Init has made one.
void live2lib::SetInputGain(double leftDb, double rightDb) {
    if (sender_ != nullptr) {
        sender_->SetInputGain(leftDb, rightDb);
    }
}

void live2lib::SetProcessing(const InputEQ &eq, double leftDb, double rightDb,
                             OutputProcessing crossTalk) {
    // Kept by the output mix even before Init, whereas the equaliser and gains below need a
    // sender.
    outputMix_.SetCrossTalk(crossTalk);
    if (sender_ != nullptr) {
        sender_->InitPreProcessing(eq, leftDb, rightDb);
    }
}

void live2lib::SetCUELevel(double db) { outputMix_.SetCUELevel(db); }

void live2lib::SetReturnLevel(double leftDb, double rightDb) {
    outputMix_.SetReturnLevel(leftDb, rightDb);
}

void live2lib::GetMicLevel(int *hold, int *current, int reader) {
    // Overload is taken from the sender's counts, as the meter itself sees only the block being
    // sent, after processing and any file playout.
    const bool overloadLeft = sender_ != nullptr && sender_->OverloadSamples(0) > 0;
    const bool overloadRight = sender_ != nullptr && sender_->OverloadSamples(1) > 0;
    micLevel_.Read(reader, hold, current, overloadLeft, overloadRight);
}

void live2lib::GetNetLevel(int *hold, int *current) {
    // No receiver means both channels read the bottom of the scale. The hold array may be null
    // here, the current one may not.
    if (receiver_ == nullptr) {
        current[0] = current[1] = kVuBottom;
        if (hold != nullptr) {
            hold[0] = hold[1] = kVuBottom;
        }
        return;
    }
    netLevel_.Read(0, hold, current);
}

// Without a receiver only the ratios (-1, no figure) and error counts are set; the other fields
// keep what the caller had in them.
void live2lib::GetConnectionQuality(ConnectionQuality *far, ConnectionQuality *local) {
    far->jitterratio = -1;
    local->jitterratio = -1;
    far->errors = 0;
    local->errors = 0;
    if (receiver_ == nullptr) {
        return;
    }
    const ReceiverQuality q = receiver_->Quality();
    if (config_->encoder != EncoderNoEncoding) {
        far->jitterratio = q.farJitterRatio;
        far->errors = q.farErrors;
    }
    // Peak jitter as a percentage of the total latency: 30 ms of 120 ms gives 25. A latency of 0
    // gives 0 instead of a division by zero.
    local->jitterratio = q.totalLatencyMs != 0 ? q.peakJitterMs * 100 / q.totalLatencyMs : 0;
    local->errors = q.sequenceErrors;
    local->latency = q.totalLatencyMs;
    local->duplicates = q.duplicates;
    local->packetrate = q.packetsPerSecond;
    local->buffers = q.totalBuffered;
    local->underruns = q.underruns;
    local->bufferms = receiver_->BufferMs();
}

// The player is made on first use and kept until Init, ReInit or Exit drops it. The factory
// returns none while no renderer is installed, which gives -1.
int live2lib::PlayInit(const initplay &play) {
    if (config_ == nullptr) {
        return -1;
    }
    if (player_ == nullptr) {
        player_ = factory_->MakeFilePlayer(config_);
        if (player_ == nullptr) {
            return -1;
        }
    }
    // Cleared first, so that later input blocks pass the player by while its list is replaced;
    // PlayRun sets it again.
    playing_.store(false, std::memory_order_release);
    return player_->Init(play, config_);
}

playstatus *live2lib::PlayStatus() { return player_ != nullptr ? player_->Status() : nullptr; }

void live2lib::PlayRun(bool run) {
    if (player_ == nullptr) {
        return;
    }
    player_->Run(run);
    // Set after Run: the release store pairs with the input path's acquire load, so a block that
    // sees true also sees the started player.
    playing_.store(run, std::memory_order_release);
}

int live2lib::PlayCheck() { return player_ != nullptr ? player_->CheckBuffers() : 0; }
