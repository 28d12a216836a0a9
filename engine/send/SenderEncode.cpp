// The sender's encoding thread: rate conversion, encoding by type and the
// hand-over by protocol. Nothing here allocates, blocks or traces above
// level 3.
#include "engine/send/Sender.h"

#include "engine/base/Trace.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kG711SamplesPerByte = 6;   // 48 kHz in, 8 kHz out
constexpr int kG722SamplesPerSample = 3; // 48 kHz in, 16 kHz out
constexpr int kAuSectionBytes = 4;       // AU-headers-length and one AU header
constexpr int kAuSizeBits = 13;          // AU size field; the 3 index bits follow

} // namespace

// Without rate conversion the block is encoded straight in the caller's buffer. Otherwise blocks
// collect in srcIn_ and one call may send no frame, one or several. With 960-frame blocks from
// 44.1 to 48 kHz, a converted frame uses about 882 input frames, so 78 stay behind per block and
// roughly every twelfth call yields one frame more.
int livemic::ReceiveAudio(int32_t *frame) {
    if (config_ == nullptr) {
        return 0;
    }
    if (!converterOn_) {
        return Convert(frame);
    }
    const int channels = channels_;
    if (srcFillFrames_ + framesize_ > srcInCapacityFrames_) {
        CountDrop(); // cannot happen with the capacity of Init; never write past it
        return 0;
    }
    // The block must be copied before the loop below, because the encoded bytes are written over
    // the same memory.
    std::memcpy(srcIn_.data() + static_cast<size_t>(srcFillFrames_) * channels, frame,
                sizeof(int32_t) * framesize_ * channels);
    srcFillFrames_ += framesize_;

    unsigned char *out = reinterpret_cast<unsigned char *>(frame);
    const int capacity = static_cast<int>(sizeof(int32_t)) * framesize_ * channels;
    int total = 0;
    int32_t *converted = srcOut_.get();
    // Both conditions must hold: more than the estimated reserve is buffered, and the converter
    // has enough input for a whole output frame. What remains waits for the next block.
    while (srcFillFrames_ > estimatesamples_ &&
           srcFillFrames_ >= SRCUniInputNeeded(&conv_, framesize_)) {
        const int consumed = channels == 2 ? DoSRCUnis(srcIn_.data(), converted, framesize_, &conv_)
                                           : DoSRCUni(srcIn_.data(), converted, framesize_, &conv_);
        srcFillFrames_ -= consumed;
        // The unread rest moves to the front, where the next block is appended. The ranges can
        // overlap, hence memmove.
        std::memmove(srcIn_.data(), srcIn_.data() + static_cast<size_t>(consumed) * channels,
                     sizeof(int32_t) * srcFillFrames_ * channels);
        // Convert encodes in place and has already sent the bytes when it returns. They must be
        // copied out before the next pass, which converts into the same buffer.
        const int bytes = Convert(converted);
        if (bytes <= 0) {
            continue;
        }
        if (total + bytes > capacity) {
            CountDrop(); // sent, but more than the caller's block holds
            continue;
        }
        std::memcpy(out + total, converted, static_cast<size_t>(bytes));
        total += bytes;
    }
    return total;
}

// Encodes the frame over itself and sends from the same buffer, so the samples are gone
// afterwards. The frame must hold framesize_ samples for each channel.
int livemic::Convert(int32_t *frame) {
    if (config_ == nullptr) {
        return 0;
    }
    // This is the count for the RTP timestamp. EncodeFrame lowers it for the codecs that run below
    // the network rate and otherwise leaves it alone.
    int samples = framesize_;
    const int bytes = EncodeFrame(frame, &samples);
    TraceL(3, "Encoded %d samples,send %d bytes", framesize_, bytes);
    if (bytes <= 0) {
        return 0; // nothing came out, or the encoder failed: no empty packet
    }
    SendEncoded(reinterpret_cast<unsigned char *>(frame), bytes, samples);
    return bytes;
}

// Writes the encoded bytes over the start of the frame and returns their count, 0 when there is
// nothing to send. The buffer size, four bytes per sample, is the upper limit for the output.
int livemic::EncodeFrame(int32_t *frame, int *samples) {
    const int count = framesize_ * channels_;
    const int capacity = static_cast<int>(sizeof(int32_t)) * count;
    unsigned char *out = reinterpret_cast<unsigned char *>(frame);
    int bytes = 0;

    // The linear formats need no encoder object, so they are handled before the encoderReady_
    // test. They keep the top two or three bytes of each sample, high byte first: 0x12345678
    // becomes 12 34 in L16 and 12 34 56 in L24.
    switch (encoder_) {
    case EncoderL16:
        // Each byte lands at or below the sample it comes from, which has been read.
        for (int i = 0; i < count; ++i) {
            const uint32_t v = static_cast<uint32_t>(frame[i]);
            out[2 * i] = static_cast<unsigned char>(v >> 24);
            out[2 * i + 1] = static_cast<unsigned char>(v >> 16);
        }
        return 2 * count;
    case EncoderL24:
        for (int i = 0; i < count; ++i) {
            const uint32_t v = static_cast<uint32_t>(frame[i]);
            out[3 * i] = static_cast<unsigned char>(v >> 24);
            out[3 * i + 1] = static_cast<unsigned char>(v >> 16);
            out[3 * i + 2] = static_cast<unsigned char>(v >> 8);
        }
        return 3 * count;
    default:
        break;
    }
    if (!encoderReady_) {
        return 0;
    }

    switch (encoder_) {
    case EncoderMP2: {
        int16_t *left = layer2_->InputBuffer(0);
        int16_t *right = layer2_->InputBuffer(1);
        // Splits the interleaved frame into the encoder's separate channel buffers. These hold
        // 1152 samples each, so framesize_ must not be larger.
        for (int i = 0; i < framesize_; ++i) {
            RoundToSixteen(frame + i * channels_, 1, left + i, true);
            if (channels_ == 2) {
                RoundToSixteen(frame + i * 2 + 1, 1, right + i, true);
            }
        }
        // MP2Write delivers the output during MPegConvert, so the target has to be set before the
        // call. The input has been copied out by now, which lets the output overwrite the frame.
        // Clearing the target afterwards makes MP2Write discard output that arrives outside this
        // call.
        mp2Target_ = out;
        mp2Capacity_ = capacity;
        mp2Written_ = 0;
        layer2_->MPegConvert();
        mp2Target_ = nullptr;
        bytes = mp2Written_;
        break;
    }
    case EncoderAACHE:
    case EncoderAACHEv2:
    case EncoderAACLC:
    case EncoderAACLD:
    case EncoderAACELD:
    case EncoderAACELDv2: {
        // The staging buffer has kMaxFrameSamples entries, so framesize_ times aacChannels_ must
        // stay within that.
        int16_t *pcm = staging_.get();
        if (aacChannels_ == 2 && channels_ == 1) {
            // Parametric stereo takes two channels: the mono signal in both.
            for (int i = 0; i < framesize_; ++i) {
                RoundToSixteen(frame + i, 1, pcm + 2 * i, true);
                pcm[2 * i + 1] = pcm[2 * i];
            }
        } else {
            RoundToSixteen(frame, count, pcm, true);
        }
        const int pcmCount = framesize_ * aacChannels_;
        const bool auSection = IsSipProtocol(protocol_);
        // Over SIP the encoder writes four bytes further in, which leaves room for the header
        // section without moving the access unit.
        const int offset = auSection ? kAuSectionBytes : 0;
        bytes = aac_->FdkAACEncLibEnc(pcm, pcmCount, out + offset);
        if (bytes <= 0) {
            return 0;
        }
        bytes = std::min(bytes, capacity - offset);
        if (auSection) {
            out[0] = 0x00;
            out[1] = 0x10; // 16 bits of AU headers
            // The 13-bit size sits above three zero index bits. For 300 bytes the two header bytes
            // are 0x09 and 0x60, together 2400, which is 300 times 8.
            out[2] = static_cast<unsigned char>(bytes >> (kAuSizeBits - 8));
            out[3] = static_cast<unsigned char>((bytes << 3) & 0xFF);
            bytes += kAuSectionBytes;
        }
        return bytes;
    }
    case EncoderG711A:
    case EncoderG711U:
        // Encodes 48 kHz input at 8 kHz, so 960 samples count as 160 for the timestamp.
        bytes = g711_->G711Encode(encoder_ == EncoderG711A ? 0 : 1, frame, framesize_);
        *samples = framesize_ / kG711SamplesPerByte;
        break;
    case EncoderG722:
        // 960 input samples count as 320 at 16 kHz here; TimestampUnits halves that again for the
        // RTP clock.
        bytes = g722_->G722Encode(frame, framesize_);
        *samples = framesize_ / kG722SamplesPerSample;
        break;
    case EncoderVADA: {
        int16_t *pcm = staging_.get();
        RoundToSixteen(frame, count, pcm, false);
        bytes = vada_->VADAEncode(pcm, count);
        // The encoder works inside the staging buffer, where the frame fills two bytes per sample.
        // The clamp keeps the copy within that data and turns an error result into 0.
        bytes = std::clamp(bytes, 0, std::min(capacity, count * 2));
        std::memcpy(out, pcm, static_cast<size_t>(bytes));
        break;
    }
    case EncoderVADA24:
        bytes = vada_->VADA24Encode(frame, count);
        break;
    case EncoderVADAS:
        bytes = VADASpchEncodeL(frame, framesize_, vada_.get());
        *samples = framesize_ / VadaSpeechDecimator::kFactor;
        break;
    case EncoderOpusLowDelay:
    case EncoderOpusVoice:
    case EncoderOpusAudio:
        bytes = opus_->OpusEncode(frame, framesize_, channels_);
        break;
    default:
        return 0;
    }
    // An encoder result beyond the buffer would make the send read past it.
    return std::clamp(bytes, 0, capacity);
}

void livemic::RoundToSixteen(const int32_t *in, int count, int16_t *out, bool dither) {
    for (int i = 0; i < count; ++i) {
        // Held in 64 bits, since a sample near full scale plus the dither would overflow 32 bits.
        int64_t x = in[i];
        if (dither) {
            // xorshift32; its top 8 bits are the dither, below the 16-bit step.
            dither_ ^= dither_ << 13;
            dither_ ^= dither_ >> 17;
            dither_ ^= dither_ << 5;
            x += ((dither_ >> 24) << 9) & 0x1FE00;
        }
        out[i] = RoundToInt16(x);
    }
}

// Hands the encoded frame to the transport of the protocol. The samples count matters only on the
// RTP paths; raw UDP and the stream client get the bare bytes.
void livemic::SendEncoded(const unsigned char *bytes, int length, int samples) {
    switch (protocol_) {
    case ProtocolRTP:
    case ProtocolMulticastReceive:
    case ProtocolMulticastSource:
    case ProtocolVemla:
    case ProtocolSCRTP:
    case ProtocolRTPVideo:
    case ProtocolSCRTPVideo:
    case ProtocolSRTSend:
    case ProtocolSRTReceive:
        SendRTPAudioMsg(bytes, length, samples, -1);
        break;
    case ProtocolSIP:
    case ProtocolSIPVideo: {
        // Without a SIP link the type is -1, which selects the sender's default. With kSendNoMedia
        // the frame is not sent, although Convert still returns its byte count.
        const int payloadType = sip_ != nullptr ? sip_->SendPayloadType() : -1;
        if (payloadType != kSendNoMedia) {
            SendRTPAudioMsg(bytes, length, samples, payloadType);
        }
        break;
    }
    case ProtocolRawUDP:
        if (config_->sendfunc != nullptr) {
            config_->sendfunc(bytes, length);
        }
        break;
    default:
        // Protocols below the first RTP number go to the stream client. For other unlisted
        // protocols, or without a client, nothing is sent.
        if (protocol_ < kFirstRtpProtocol && stream_ != nullptr) {
            stream_->ShoutSend(bytes, length);
        }
        break;
    }
}

// Output callback of the Layer II encoder, with the sender as context. Pieces that arrive within
// one MPegConvert call are appended to each other. A piece that does not fit is dropped whole and
// counted, never cut.
void livemic::MP2Write(void *context, const unsigned char *bytes, int count) {
    livemic *self = static_cast<livemic *>(context);
    if (self == nullptr || self->mp2Target_ == nullptr || bytes == nullptr || count <= 0) {
        return;
    }
    if (self->mp2Written_ + count > self->mp2Capacity_) {
        self->CountDrop();
        return;
    }
    std::memcpy(self->mp2Target_ + self->mp2Written_, bytes, static_cast<size_t>(count));
    self->mp2Written_ += count;
}

int livemic::VADASpchEncodeL(int32_t *samples, int count, SenderVadaEncoder *encoder) {
    // Decimated samples go to the staging buffer, which has kMaxFrameSamples entries, so the input
    // count is limited to that.
    count = std::clamp(count, 0, kMaxFrameSamples);
    int16_t *decimated = staging_.get();
    const int outputs = decimator_.Decimate(samples, count, decimated);
    // Tested after the decimation, so the decimator has processed the block even when there is no
    // encoder.
    if (encoder == nullptr) {
        return 0;
    }
    const int bytes = std::clamp(encoder->VADASpchEncode(decimated, outputs), 0, outputs * 2);
    std::memcpy(samples, decimated, static_cast<size_t>(bytes));
    return bytes;
}

// Relaxed order is enough, because no other data is published through this counter.
void livemic::CountDrop() { dropped_.fetch_add(1, std::memory_order_relaxed); }
