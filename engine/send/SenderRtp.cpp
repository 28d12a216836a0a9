// RTP packets of the sender: aggregation, header, extensions, payload
// headers, redundancy, keep-alive and stop packets. Every write into a packet,
// the aggregation buffer or a redundancy slot is checked against its size.
#include "engine/send/Sender.h"

#include "engine/base/Trace.h"

#include <cstring>

namespace {

// An AU header section holds one length field and one such header for each frame, so three
// gathered frames need 2 + 3 * 2 = 8 bytes.
constexpr int kAuHeaderBytes = 2;
constexpr int kAuHeaderSectionHead = 2; // AU-headers-length field
constexpr int kRedundancyStepMs = 20;   // unit of the delay code in the timestamp's top byte

// Fills the fixed 12 header bytes. Put16 keeps the low 16 bits of the sequence, and the SSRC goes
// in as stored bytes without any byte swapping.
void PutHeader(uint8_t *b, uint8_t first, uint8_t second, uint32_t sequence, uint32_t timestamp,
               const uint8_t *ssrc) {
    b[0] = first;
    b[1] = second;
    Put16(b + 2, sequence);
    Put32(b + 4, timestamp);
    std::memcpy(b + 8, ssrc, 4);
}

} // namespace

// The returned size doubles as the kind of extension: EmitPacket tells the Mayah block from the
// quality report by comparing it with 40 and 8. The two cases cannot meet, as 2 and 3 are no
// multiples of 8. The receiver test here is what lets EmitPacket use receiver_ without one.
int livemic::ExtensionBytes(uint32_t sequence) const {
    if (mayah_ && (sequence == 2 || sequence == 3)) {
        return kMayahBlockBytes;
    }
    if (sequence % 8 == 0 && qualityReports_ != 0 && receiver_ != nullptr) {
        return kQualityReportBytes;
    }
    return 0;
}

// Works out all sizes before a byte of the packet is written, so that callers can test the fit. It
// reads config_ and needs it non-null. The type the caller asked for is kept beside the resolved
// one, because TimestampUnits must still see a -1.
livemic::PacketPlan livemic::PlanPacket(int payloadType, uint32_t sequence) const {
    PacketPlan plan{};
    plan.argumentPayloadType = payloadType;
    plan.payloadType = payloadType >= 0
                           ? payloadType
                           : DefaultPayloadType(encoder_, channels_, protocol_, mayah_, netrate_);
    plan.extensionBytes = ExtensionBytes(sequence);
    uint8_t scratch[kMaxPayloadHeaderBytes];
    // Only the length counts here. EmitPacket calls the same function with the same arguments to
    // write the real header, so both lengths agree.
    plan.payloadHeaderBytes = WritePayloadHeader(plan.payloadType, encoder_, channels_, netrate_,
                                                 config_->bitrate, scratch);
    return plan;
}

void livemic::SendRTPAudioMsg(const unsigned char *payload, int length, int samples,
                              int payloadType) {
    if (config_ == nullptr || payload == nullptr || length <= 0) {
        return;
    }
    const uint32_t sequence = sequence_.load(std::memory_order_relaxed);
    if (framesWanted_ <= 1) {
        const PacketPlan plan = PlanPacket(payloadType, sequence);
        // With a 12-byte header and no extension or payload header, up to 2000 payload bytes fit.
        // A dropped frame leaves sequence and timestamp as they were.
        if (kRtpHeaderBytes + plan.extensionBytes + plan.payloadHeaderBytes + length >
            kRtpPacketBytes) {
            CountDrop();
            return;
        }
        EmitPacket(packet_, plan, nullptr, 0, payload, length, samples);
        return;
    }

    // HE-AAC over SIP: the frame's own AU header section goes, its AU header
    // is kept for the section of the whole packet.
    const uint8_t *body = payload;
    int bodyLength = length;
    if (stripAuHeaders_) {
        // The four bytes are the length field and a single AU header; bytes 2 and 3 of them are
        // saved below. Fewer than four could not be read as such.
        if (length < 4) {
            CountDrop();
            return;
        }
        body += 4;
        bodyLength -= 4;
    }
    // Would the gathered frames and this one still make one packet?
    auto fits = [&](int frames, int bytes) {
        if (bytes > kAggregationBytes) {
            return false;
        }
        // Planned anew on each call, since a flush in between moves the sequence on and the next
        // packet may carry an extension of another size.
        const PacketPlan plan = PlanPacket(payloadType, sequence_.load(std::memory_order_relaxed));
        const int section = stripAuHeaders_ ? kAuHeaderSectionHead + kAuHeaderBytes * frames : 0;
        return kRtpHeaderBytes + plan.extensionBytes + plan.payloadHeaderBytes + section + bytes <=
               kRtpPacketBytes;
    };
    if (aggregatedFrames_ > 0 && !fits(aggregatedFrames_ + 1, aggregatedBytes_ + bodyLength)) {
        FlushAggregation(); // the gathered frames go first; this one starts the next packet
    }
    // Needed only with an empty buffer: if frames are still gathered, the test above has already
    // shown that this one fits with them.
    if (aggregatedFrames_ == 0 && !fits(1, bodyLength)) {
        CountDrop();
        return;
    }
    if (stripAuHeaders_) {
        auHeaders_[aggregatedFrames_][0] = payload[2];
        auHeaders_[aggregatedFrames_][1] = payload[3];
    }
    std::memcpy(aggregation_ + aggregatedBytes_, body, static_cast<size_t>(bodyLength));
    aggregatedBytes_ += bodyLength;
    aggregatedSamples_ += samples;
    // One packet has one payload type, so the type asked for with the last gathered frame decides.
    aggregatedArgumentPt_ = payloadType;
    ++aggregatedFrames_;
    // Full, or a next frame of this size could not join: send now rather
    // than hold these frames back for one more frame time.
    if (aggregatedFrames_ >= framesWanted_ ||
        !fits(aggregatedFrames_ + 1, aggregatedBytes_ + bodyLength)) {
        // With three frames wanted, 960 bytes each and no extras, two make 12 + 1920 = 1932 bytes;
        // a third would make 2892, over 2012, so the packet leaves with two.
        FlushAggregation();
    }
}

void livemic::FlushAggregation() {
    if (aggregatedFrames_ == 0) {
        return;
    }
    uint8_t section[kAuHeaderSectionHead + kAuHeaderBytes * kMaxAggregatedFrames];
    int sectionLength = 0;
    if (stripAuHeaders_) {
        section[0] = 0x00;
        // Counts bits, 16 per AU header: three frames give 48. Four frames give 64, so the upper
        // byte can stay zero.
        section[1] = static_cast<uint8_t>(aggregatedFrames_ * 16); // AU-headers-length [bits]
        for (int i = 0; i < aggregatedFrames_; ++i) {
            section[2 + 2 * i] = auHeaders_[i][0];
            section[3 + 2 * i] = auHeaders_[i][1];
        }
        sectionLength = kAuHeaderSectionHead + kAuHeaderBytes * aggregatedFrames_;
    }
    const PacketPlan plan =
        PlanPacket(aggregatedArgumentPt_, sequence_.load(std::memory_order_relaxed));
    EmitPacket(packet_, plan, section, sectionLength, aggregation_, aggregatedBytes_,
               aggregatedSamples_);
    // Cleared even if EmitPacket dropped the packet; otherwise the next frame would be appended to
    // the old ones.
    aggregatedFrames_ = 0;
    aggregatedBytes_ = 0;
    aggregatedSamples_ = 0;
}

// Lays out header, extension, payload header, prefix and payload in this order, sends the result
// and then advances the counters. The plan must be made for the current sequence, because its
// extension size is matched with that number here.
void livemic::EmitPacket(uint8_t *buffer, const PacketPlan &plan, const uint8_t *prefix,
                         int prefixLength, const uint8_t *payload, int length, int samples) {
    const int total =
        kRtpHeaderBytes + plan.extensionBytes + plan.payloadHeaderBytes + prefixLength + length;
    // Holds for every caller and comes before the first write. A drop here uses up no sequence
    // number.
    if (total > kRtpPacketBytes) {
        CountDrop();
        return;
    }
    const uint32_t sequence = sequence_.load(std::memory_order_relaxed);
    const uint32_t timestamp = timestamp_.load(std::memory_order_relaxed);
    const bool aacMarker = IsAacType(encoder_) && IsSipProtocol(protocol_);
    const bool marker = sequence == 1 || aacMarker;
    // 0x80 is RTP version 2 and 0x10 the extension bit. In the second byte the top bit is the
    // marker and the type has the lower seven.
    PutHeader(buffer, static_cast<uint8_t>(0x80 | (plan.extensionBytes != 0 ? 0x10 : 0)),
              static_cast<uint8_t>((plan.payloadType & 0x7F) | (marker ? 0x80 : 0)), sequence,
              timestamp, ssrc_);
    TraceL(3, "send rtp.seq:%d", static_cast<int>(sequence));

    int offset = kRtpHeaderBytes;
    if (plan.extensionBytes == kMayahBlockBytes) {
        std::memcpy(buffer + offset, sequence == 2 ? mayahA_ : mayahB_, kMayahBlockBytes);
    } else if (plan.extensionBytes == kQualityReportBytes) {
        const SenderReportFigures figures = receiver_->ReportFigures();
        Put16(buffer + offset, kProfileQualityReport);
        Put16(buffer + offset + 2, 1);
        Put16(buffer + offset + 4, static_cast<uint32_t>(figures.sequenceErrors));
        Put16(buffer + offset + 6,
              static_cast<uint32_t>(ReportPerMille(figures.peakJitterMs, figures.totalLatencyMs)));
    }
    offset += plan.extensionBytes;
    offset += WritePayloadHeader(plan.payloadType, encoder_, channels_, netrate_, config_->bitrate,
                                 buffer + offset);
    if (prefixLength > 0) {
        std::memcpy(buffer + offset, prefix, static_cast<size_t>(prefixLength));
        offset += prefixLength;
    }
    if (length > 0) {
        std::memcpy(buffer + offset, payload, static_cast<size_t>(length));
        offset += length;
    }
    Send(buffer, offset);

    // Advanced after sending, 65535 going to 0, while the timestamp wraps at 32 bits. Load and
    // store are separate steps, so two threads emitting at once would use the same number twice.
    sequence_.store((sequence + 1) & 0xFFFF, std::memory_order_relaxed);
    timestamp_.store(timestamp +
                         TimestampUnits(encoder_, samples, netrate_, plan.argumentPayloadType),
                     std::memory_order_relaxed);
}

// With redundancy on, each packet goes out live and is stored in a ring; the packet stored there
// redundancyLength_ sends earlier goes out as its copy.
void livemic::Send(uint8_t *packet, int length) {
    const SendFunction send = config_->sendfunc;
    // SRT gets no datagrams from us; the controller has no socket for it.
    if (send == nullptr || protocol_ == ProtocolSRTSend || protocol_ == ProtocolSRTReceive) {
        return;
    }
    if (redundancyLength_ <= 0) {
        send(packet, length);
        return;
    }
    // The timestamp's top byte carries the delay code; bit 0 marks the copy.
    packet[4] = static_cast<uint8_t>((redundancyMs_ / kRedundancyStepMs) << 2);
    // At redundancyMs_ 100 the byte is (100 / 20) << 2 = 0x14 in the live packet and 0x15 in the
    // copy. It replaces the timestamp's top byte in the packet only, not in timestamp_.
    send(packet, length);
    uint8_t *slot =
        redundancyRing_.get() + static_cast<size_t>(redundancyIndex_) * kRedundancySlotBytes;
    uint8_t *stored = slot + 4;
    // A stored packet begins with 0x80 or 0x90, so two zero bytes mean a slot not yet filled.
    if (stored[0] != 0 || stored[1] != 0) {
        int storedLength = 0;
        std::memcpy(&storedLength, slot, sizeof storedLength);
        if (storedLength > 0 && storedLength <= kRtpPacketBytes) {
            send(stored, storedLength);
        }
    }
    // Set after the live send and before storing, so the copy carries its mark when its turn
    // comes.
    packet[4] |= 1;
    std::memcpy(slot, &length, sizeof length);
    std::memcpy(stored, packet, static_cast<size_t>(length));
    redundancyIndex_ = (redundancyIndex_ + 1) % redundancyLength_;
}

// Goes straight to sendfunc, past the redundancy ring, and leaves the counters alone: it bears the
// number the next audio packet will have.
void livemic::SendKeepAlive(int form) {
    if (config_ == nullptr || config_->sendfunc == nullptr) {
        return;
    }
    const uint32_t sequence = sequence_.load(std::memory_order_relaxed);
    const uint32_t timestamp = timestamp_.load(std::memory_order_relaxed);
    uint8_t *b = controlPacket_;
    int length = kRtpHeaderBytes;
    if (form == 1) {
        PutHeader(b, 0x90, kKeepAliveRelayPayloadType, sequence, timestamp, ssrc_);
        std::memcpy(b + kRtpHeaderBytes, relayExtension_, kRelayExtensionBytes);
        length = kKeepAliveRelayBytes;
    } else {
        PutHeader(b, 0x80, kKeepAliveNamePayloadType, sequence, timestamp, ssrc_);
        const char *name = config_->displayname;
        if (name != nullptr) {
            // Cut at 2000 bytes to fit the packet; the ending zero is not sent.
            const size_t n = strnlen(name, kRtpPacketBytes - kRtpHeaderBytes);
            std::memcpy(b + kRtpHeaderBytes, name, n);
            length += static_cast<int>(n);
        }
    }
    config_->sendfunc(b, length);
}

// A Mayah far end gets both blocks, with the same sequence and timestamp; plain RTP protocols get
// one packet without payload.
void livemic::SendRTPStopMsg() {
    if (config_ == nullptr) {
        return;
    }
    const uint32_t sequence = sequence_.load(std::memory_order_relaxed);
    if (mayah_) {
        if (config_->sendfunc == nullptr) {
            return;
        }
        const uint32_t timestamp = timestamp_.load(std::memory_order_relaxed);
        for (const uint8_t *block : {mayahA_, mayahB_}) {
            uint8_t *b = controlPacket_;
            PutHeader(b, 0x90, 14, sequence, timestamp, ssrc_);
            std::memcpy(b + kRtpHeaderBytes, block, kMayahBlockBytes);
            // Overwritten in the packet, so mayahA_ and mayahB_ keep their real codec codes.
            b[kRtpHeaderBytes + kMayahCodecOffset] = 0xFF;
            b[kRtpHeaderBytes + kMayahCodecOffset + 1] = 0xFF;
            std::memset(b + kRtpHeaderBytes + kMayahBlockBytes, 0,
                        kMayahStopPacketBytes - kRtpHeaderBytes - kMayahBlockBytes);
            config_->sendfunc(b, kMayahStopPacketBytes);
        }
        return;
    }
    if (IsPlainRtpProtocol(protocol_)) {
        // Unlike the Mayah stop packets this takes the normal path, so it uses up a sequence
        // number, can carry a quality report and goes through the redundancy ring.
        EmitPacket(controlPacket_, PlanPacket(0, sequence), nullptr, 0, nullptr, 0, 0);
    }
}
