// The packet store: intake, header check, slot choice, reading in sequence
// order, receive state codes and the relay hello.
#include "engine/receive/liveudp.h"

#include "engine/base/EngineOptions.h"
#include "engine/base/Trace.h"
#include "engine/base/initlive.h"
#include "engine/receive/PlayoutBuffers.h"
#include "engine/receive/ReceiverClock.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

std::atomic<int> LastDecodedFrames{0};

namespace {

// RTP header extension profiles of our quality reports: "OQ" from our own
// senders, "VJ" from the relay (its second word holds the same report).
constexpr int kProfileOQ = ('O' << 8) | 'Q';
constexpr int kProfileVJ = ('V' << 8) | 'J';
constexpr int kMpegPayloadHeaderBytes = 4; // payload type 14 (RFC 2250)
constexpr int kMpegAudioPayloadType = 14;
constexpr int kSequenceNumbers = 65536;
// A tag above this means the sequence numbers have wrapped: tags below
// kWrapLowTag then count as 65536 more.
constexpr int kWrapHighTag = 61439;
constexpr int kWrapLowTag = 32767;
// A packet up to this many numbers after the expected one is ahead (a gap);
// further on it is stale.
constexpr int kAheadLimit = 32768;
// Relay protocol: second byte 97 is a hello, 22 is ignored.
constexpr int kRelayHelloType = 97;
constexpr int kRelayIgnoredType = 22;
constexpr int kHelloNameMaxBytes = 255;
constexpr int kHelloNameClearedBytes = 256;

inline int Be16(const uint8_t *p) { return (p[0] << 8) | p[1]; }

inline bool IsRtpProtocol(int protocol) {
    return protocol == ProtocolRTP || (protocol >= ProtocolSIP && protocol <= ProtocolSRTReceive);
}

// The configuration's `state` is read by the controller and written from
// several engine threads: one word, accessed atomically.
inline int LoadState(const initlive *config) {
    return __atomic_load_n(&config->state, __ATOMIC_RELAXED);
}
inline void StoreState(initlive *config, int value) {
    __atomic_store_n(&config->state, value, __ATOMIC_RELAXED);
}

} // namespace

liveudp::liveudp(initlive *config, const ReceiverClock *clock)
    : protocol_(config->protocol), config_(config),
      clock_(clock != nullptr ? clock : &SteadyReceiverClock()) {
    std::memset(tags_, 0, sizeof tags_);
    std::memset(lengths_, 0, sizeof lengths_);
    std::memset(payloadTypes_, 0, sizeof payloadTypes_);
    std::memset(convIn_, 0, sizeof convIn_);
    std::memset(lastBlock_, 0, sizeof lastBlock_);
    farReport_[0] = -1;
    farReport_[1] = 0;
    decoders_ = MakeReceiveDecoders();
    InitialState(true);
}

liveudp::~liveudp() { AllMPDecExit(); }

void liveudp::InitialState(bool construction) {
    std::memset(tags_, 0, sizeof tags_);
    std::memset(readHistory_, 0, sizeof readHistory_);
    ssrcFilter_ = false;
    farReport_[0] = -1;
    farReport_[1] = 0;
    dup_ = DuplicateWatch{};
    duplicatesLastWindow_ = 0;
    currentSeq_ = -1;
    readPayloadType_ = -1;
    streamPayloadType_ = -1;
    streamFormat_ = StreamFormat{};
    timeBaseMs_ = clock_->NowMs();
    errorHeld_ = false;
    if (construction) {
        SetError(ReceiveStateNothingToPlay); // a time-out (4) stays
    } else {
        StoreState(config_, (LoadState(config_) & ~7) | ReceiveStateNothingToPlay);
    }

    startPending_ = true;
    phase_.store(PlayoutPhase::Waiting, std::memory_order_release);
    resyncWarning_ = false;
    payloadCheckPending_ = true;
    playoutReady_ = 0;
    SetJitterBounds(config_->jitter);
    dynLatency_ = 0;
    blockMs_ = config_->blockms;
    averageBlock_ = 1024;
    packetsPerSecond_ = 20;
    outputQueueTarget_ = 3;
    bufferTarget_ = 3;
    totalLatencyMs_ = 50;
    blocksInUse_ = 0;
    totalBuffered_ = 0;
    driftCounter_ = 0;
    startBlocks_ = 0;
    aheadBlocks_ = 0;
    dropsPending_ = 0;
    jitter_ = JitterEstimator{};

    receivedCodec_ = -1;
    receivedBitrateKbps_ = 0;
    receivedChannels_ = 1;
    netRateHz_ = 48000;
    outRateHz_ = config_->outrate;
    if (outRateHz_ < kMinStreamRateHz || outRateHz_ > kMaxStreamRateHz) {
        TraceL(1, "output rate %d out of range, using 48000", outRateHz_);
        outRateHz_ = 48000;
    }
    outChannels_ = config_->outchannels == 1 ? 1 : 2;
    conv_.channels = 1;
    pendingFrames_ = 0;
    aacAverage_ = 64000;
    lossRun_ = 0;
    underruns_ = 0;
    PublishFigures();
}

void liveudp::ReInitPayload() {
    std::lock_guard<std::mutex> guard(lock_);
    AllMPDecExit();
    InitialState(false);
}

void liveudp::SetSipEndpoint(ReceiveMediaSource *endpoint) {
    std::lock_guard<std::mutex> guard(lock_);
    sip_ = endpoint;
}

int64_t liveudp::NowMs() const { return clock_->NowMs() - timeBaseMs_; }

bool liveudp::IsSip() const { return protocol_ == ProtocolSIP || protocol_ == ProtocolSIPVideo; }

bool liveudp::ReportsToConfig() const {
    return IsRtpProtocol(protocol_) && !IsSip() && protocol_ != ProtocolRawUDP;
}

void liveudp::SetError(int code) {
    const int64_t now = clock_->NowMs();
    const int state = LoadState(config_);
    if (code == ReceiveStateNothingToPlay && (state & 7) == ReceiveStateTimeout) {
        return;
    }
    if (code == ReceiveStateOk && errorHeld_.load(std::memory_order_relaxed) &&
        now - errorSinceMs_.load(std::memory_order_relaxed) < kErrorHoldMs) {
        return;
    }
    StoreState(config_, (state & ~7) | (code & 7));
    if (code == ReceiveStateConcealed || code == ReceiveStateBuffering) {
        errorSinceMs_.store(now, std::memory_order_relaxed);
        errorHeld_.store(true, std::memory_order_relaxed);
    } else {
        errorHeld_.store(false, std::memory_order_relaxed);
    }
}

void liveudp::setOption(int option, int value) {
    std::lock_guard<std::mutex> guard(lock_);
    if (option == OptionSsrcFilter) {
        ssrcFilter_ = value != 0;
        return;
    }
    if (option != OptionJitterBounds) {
        return;
    }
    // A minimum that grows takes effect at once: the next fetch that finds
    // the store off target corrects it, and dummies add the missing delay.
    driftCounter_ = 2 * packetsPerSecond_;
    const int oldMin = jitterMinMs_;
    SetJitterBounds(static_cast<uint32_t>(value));
    const int64_t grownMs = jitterMinMs_ - oldMin;
    if (grownMs > 0 && grownMs * packetsPerSecond_ >= 1000) {
        int64_t dummies = grownMs * packetsPerSecond_ / 1000;
        for (int slot = 0; slot < kPacketSlots && dummies > 0; ++slot) {
            if (tags_[slot] == 0) {
                tags_[slot] = -2;
                --dummies;
            }
        }
    }
    PublishFigures();
}

void liveudp::SetJitterBounds(uint32_t word) {
    jitterMinMs_ = static_cast<int>(word & 0xFFFF);
    jitterMaxMs_ = static_cast<int16_t>(word >> 16);
    if (jitterMaxMs_ < 0) {
        // A negative maximum would make the buffer target negative and the
        // drift control drop packets without end.
        TraceL(2, "jitter maximum %d counts as 0", jitterMaxMs_);
        jitterMaxMs_ = 0;
    }
}

int liveudp::TakeHelloMessage(OrviHelloMessage *copy) {
    std::lock_guard<std::mutex> guard(lock_);
    *copy = hello_;
    const int state = hello_.state;
    hello_.state = 0;
    return state;
}

void liveudp::TakeHello(const uint8_t *data, int length) {
    hello_.state = 1;
    const int32_t number =
        static_cast<int32_t>((uint32_t{data[8]} << 24) | (uint32_t{data[9]} << 16) |
                             (uint32_t{data[10]} << 8) | data[11]);
    std::snprintf(hello_.number, sizeof hello_.number, "%d", number);
    std::memset(hello_.name, 0, kHelloNameClearedBytes);
    if (length > kRtpHeaderBytes && data[kRtpHeaderBytes] != 0) {
        // The name runs to the datagram's end or its first zero.
        const int most = std::min(length - kRtpHeaderBytes, kHelloNameMaxBytes);
        for (int i = 0; i < most && data[kRtpHeaderBytes + i] != 0; ++i) {
            hello_.name[i] = static_cast<char>(data[kRtpHeaderBytes + i]);
        }
    } else {
        std::memcpy(hello_.name, hello_.number, sizeof hello_.number);
    }
}

int liveudp::ReceiveUDP(const uint8_t *data, int length) {
    if (data == nullptr || length < kRtpHeaderBytes) {
        return ReceiveTooShort;
    }
    std::lock_guard<std::mutex> guard(lock_);
    if (ssrcFilter_) {
        int ssrc = 0;
        std::memcpy(&ssrc, data + 8, sizeof ssrc);
        if (ssrc != __atomic_load_n(&config_->rxssrc, __ATOMIC_RELAXED)) {
            return ReceiveOtherSsrc;
        }
    }
    if (protocol_ == ProtocolVemla) {
        if (data[1] == kRelayIgnoredType) {
            return ReceiveRelayIgnored;
        }
        if (data[1] == kRelayHelloType) {
            TakeHello(data, length);
            return ReceiveStored;
        }
    }
    // A datagram that fails the check is dropped and counted; the store,
    // the playout and the receive state stay as they are, so a stray packet
    // on the media port (STUN, a keep-alive, a broken sender) costs nothing.
    const int slot = ChooseSlot();
    RtpHeader header;
    const int code =
        length > kSlotBytes ? ReceiveTooLong : CheckNewRTP(data, length, slot, &header);
    if (code != ReceiveStored) {
        malformed_.fetch_add(1, std::memory_order_relaxed);
        TraceL(1, "CheckNewRTP error:%d", code);
        return code;
    }
    if (protocol_ == ProtocolVemla) {
        hello_.state = 2; // relay media arrived
    }
    Store(data, header, slot);
    TraceL(3, "RcvUDP,RTPpl=%d,size=%d,seq=%d,payloadsize=%d", lastPayloadType_, length,
           currentSeq_, lengths_[slot]);
    if (lengths_[slot] == 0) {
        return ReceiveEmpty;
    }
    if (currentSeq_ != -1 && IsRtpProtocol(protocol_) && protocol_ != ProtocolRawUDP) {
        CheckJitter();
    }
    return ReceiveStored;
}

int liveudp::CheckNewRTP(const uint8_t *p, int length, int slot, RtpHeader *header) const {
    *header = RtpHeader{};
    header->payloadLength = length;
    std::memcpy(header->ssrc, p + 8, sizeof header->ssrc);
    if (!IsRtpProtocol(protocol_) || protocol_ == ProtocolRawUDP) {
        return ReceiveStored; // raw UDP carries no header: the datagram is kept whole
    }
    if (length > kMaxReceivedDatagramBytes) {
        TraceL(1, "Error, recsize=%d,n=%d", length, slot);
        return ReceiveTooLong;
    }
    if ((p[0] & 0x20) != 0) {
        length -= p[length - 1]; // padding; may reach into the header (caught below)
    }
    if ((p[0] & 0xC0) != 0x80) {
        return ReceiveNotRtp;
    }
    header->payloadType = p[1] & 0x7F;
    const int fixedBytes = kRtpHeaderBytes + 4 * (p[0] & 0x0F); // CSRCs are header too
    int headerBytes = fixedBytes;
    if (header->payloadType == kMpegAudioPayloadType) {
        headerBytes += kMpegPayloadHeaderBytes;
    }
    if ((p[0] & 0x10) != 0) {
        // The extension follows the CSRC list; it and its words must lie
        // inside the datagram.
        if (fixedBytes + 4 > length) {
            return ReceiveBadHeader;
        }
        const uint8_t *ext = p + fixedBytes;
        const int profile = Be16(ext);
        const int words = Be16(ext + 2);
        const int extensionBytes = 4 + 4 * words;
        if (fixedBytes + extensionBytes > length) {
            return ReceiveBadHeader;
        }
        if (profile == kProfileOQ && words >= 1) {
            header->hasReport = true;
            header->report[0] = Be16(ext + 6);
            header->report[1] = Be16(ext + 4);
        } else if (profile == kProfileVJ && words >= 2) {
            header->hasReport = true;
            header->report[0] = Be16(ext + 10);
            header->report[1] = Be16(ext + 8);
        }
        headerBytes += extensionBytes;
    }
    if (headerBytes > length) {
        return ReceiveBadHeader;
    }
    header->payloadOffset = headerBytes;
    header->payloadLength = length - headerBytes;
    if (header->payloadLength >= kSlotBytes) {
        return ReceiveTooLong;
    }
    header->sequence = Be16(p + 2);
    return ReceiveStored;
}

void liveudp::Store(const uint8_t *data, const RtpHeader &header, int slot) {
    tags_[slot] = 0;
    lengths_[slot] = header.payloadLength;
    payloadTypes_[slot] = static_cast<int16_t>(
        IsRtpProtocol(protocol_) && protocol_ != ProtocolRawUDP ? header.payloadType
                                                                : lastPayloadType_);
    std::memcpy(slots_[slot], data + header.payloadOffset,
                static_cast<size_t>(header.payloadLength));
    std::memcpy(lastSsrc_, header.ssrc, sizeof lastSsrc_);
    if (IsRtpProtocol(protocol_) && protocol_ != ProtocolRawUDP) {
        lastPayloadType_ = header.payloadType;
        if (header.hasReport) {
            farReport_[0] = header.report[0];
            farReport_[1] = header.report[1];
        }
        const int seq = header.sequence;
        currentSeq_ = seq;
        bool duplicate = false;
        for (int i = 0; i < kPacketSlots; ++i) {
            if (tags_[i] == seq + 1) {
                duplicate = true;
                break;
            }
        }
        if (duplicate) {
            if (seq + 1 == dup_.watchedTag) {
                ++dup_.count;
            }
            currentSeq_ = -1; // the copy is dropped: its slot stays free
        } else {
            CountDuplicate(seq + 1);
            tags_[slot] = seq + 1;
        }
    } else {
        // Raw UDP: numbered in arrival order.
        currentSeq_ = syntheticSeq_;
        tags_[slot] = syntheticSeq_ + 1;
        syntheticSeq_ = (syntheticSeq_ + 1) % (kSequenceNumbers - 1);
    }
    if (currentSeq_ != -1 && (startPending_ || resyncWarning_)) {
        WomDoneMsg();
    }
    int ssrc = 0;
    std::memcpy(&ssrc, lastSsrc_, sizeof ssrc);
    __atomic_store_n(&config_->rxssrc, ssrc, __ATOMIC_RELAXED);
}

void liveudp::CountDuplicate(int tag) {
    // Without duplicates every packet becomes the watched one; with one copy
    // per packet a window lasts about two seconds.
    const int64_t was = dup_.windowLeft--;
    if (was <= 1) {
        duplicatesLastWindow_.store(dup_.count, std::memory_order_relaxed);
        dup_.watchedTag = tag;
        dup_.windowLeft = int64_t{dup_.count} * packetsPerSecond_ * 2;
        dup_.count = 0;
    }
}

int liveudp::OldestSlot() const {
    bool wrapped = false;
    for (int i = 0; i < kPacketSlots; ++i) {
        if (tags_[i] > kWrapHighTag) {
            wrapped = true;
            break;
        }
    }
    int best = -1;
    int bestValue = 0;
    for (int i = 0; i < kPacketSlots; ++i) {
        const int tag = tags_[i];
        if (tag <= 0) {
            continue;
        }
        const int value = wrapped && tag < kWrapLowTag ? tag + kSequenceNumbers : tag;
        if (best < 0 || value < bestValue) {
            best = i;
            bestValue = value;
        }
    }
    return best;
}

int liveudp::FirstFreeSlot() const {
    for (int i = 0; i < kPacketSlots; ++i) {
        if (tags_[i] == 0) {
            return i;
        }
    }
    return -1;
}

int liveudp::ChooseSlot() const {
    const int free = FirstFreeSlot();
    if (free >= 0) {
        return free;
    }
    for (int i = 0; i < kPacketSlots; ++i) {
        if (tags_[i] < 0) {
            return i;
        }
    }
    return OldestSlot(); // the store is full of packets: the oldest is overwritten
}

int liveudp::StoredPackets() const {
    int n = 0;
    for (int i = 0; i < kPacketSlots; ++i) {
        if (tags_[i] != 0) {
            ++n;
        }
    }
    return n;
}

int liveudp::ResetReceiver(int reason) {
    std::memset(tags_, 0, sizeof tags_);
    std::memset(readHistory_, 0, sizeof readHistory_);
    // Blocks already decoded ahead play on like the rest of the queue.
    aheadBlocks_ = 0;
    dropsPending_ = 0;
    levelResets_.fetch_add(1, std::memory_order_relaxed);
    TraceL(2, "ResetReceiver :%d", reason);
    return 0;
}

int liveudp::RecMsg(uint8_t *dest) {
    lastReadWasDummy_ = false;
    for (int i = 0; i < kPacketSlots; ++i) {
        if (tags_[i] < 0) {
            const int tag = tags_[i];
            tags_[i] = 0;
            lastReadWasDummy_ = true;
            return tag; // a dummy: the decoder repeats its last block
        }
    }
    int slot = OldestSlot();
    if (slot < 0) {
        return 0;
    }
    bool inRow = true;
    for (int k = 0; k + 1 < kReadHistory; ++k) {
        if (((readHistory_[k] + 1) & 0xFFFF) != readHistory_[k + 1]) {
            inRow = false;
        }
    }
    for (int k = 0; k + 1 < kReadHistory; ++k) {
        readHistory_[k] = readHistory_[k + 1];
    }
    const int expected = (readHistory_[kReadHistory - 2] + 1) & 0xFFFF;
    auto take = [&](int s) {
        readHistory_[kReadHistory - 1] = tags_[s] - 1;
        lastTakenSlot_ = s;
        lastTakenTag_ = tags_[s];
        readPayloadType_ = payloadTypes_[s];
        const int length = lengths_[s];
        if (dest != nullptr) {
            std::memcpy(dest, slots_[s], static_cast<size_t>(length));
        }
        tags_[s] = 0;
        return length;
    };
    if (tags_[slot] - 1 == expected || !inRow) {
        return take(slot);
    }
    // After five reads in a row the expected packet is missing: it counts as
    // read. A packet ahead stays for the next read; late ones are dropped.
    readHistory_[kReadHistory - 1] = expected;
    while (slot >= 0) {
        const int distance = (tags_[slot] - 1 - expected) & 0xFFFF;
        if (distance == 0) {
            return take(slot);
        }
        if (distance <= kAheadLimit) {
            return -1;
        }
        tags_[slot] = 0;
        slot = OldestSlot();
    }
    return -1;
}

void liveudp::DropOldestPacket() {
    for (int i = 0; i < kPacketSlots; ++i) {
        if (tags_[i] < 0) {
            tags_[i] = 0;
            return;
        }
    }
    const int slot = OldestSlot();
    if (slot < 0) {
        return;
    }
    // Read without a destination. A gap before it is skipped at once rather
    // than one number per read, so a jump in the sequence never costs
    // thousands of reads under the lock.
    for (int k = 0; k + 1 < kReadHistory; ++k) {
        readHistory_[k] = readHistory_[k + 1];
    }
    readHistory_[kReadHistory - 1] = tags_[slot] - 1;
    tags_[slot] = 0;
}
