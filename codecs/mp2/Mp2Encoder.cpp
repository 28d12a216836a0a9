/*
 * Codes PCM into constant-length MPEG Layer II frames. MPegInit must succeed before MPegConvert
 * does anything; each MPegConvert call then turns the 1152 samples per channel in mpegCVinBuffers
 * into one frame, passing through filterbank, scale factors, psychoacoustic model, bit allocation
 * and WriteFrame. PutBits packs the fields and PutByte gathers the bytes, fills mpegSendBuf and
 * runs the callback inside the call. Output lags one frame behind, so MPegExit is needed to
 * deliver the last one.
 */
#include "codecs/mp2/Mp2Encoder.h"

#include "codecs/mp2/Mp2EncoderParams.h"

#include <cstring>

using namespace mp2enc;

namespace {

constexpr int kSyncWord = 0xFFF;
constexpr int kLayerTwoBits = 2; // binary 10
constexpr int kModeStereo = 0;
constexpr int kModeSingle = 3;
constexpr int kHeaderBits = 32;
constexpr int kKeptBytes = 4; // the buffer hands over all but the last 4 bytes
constexpr int kFlushBits = 7;

// The first match wins: 96 kbit/s per channel gives table A at 48 kHz but table B at 44.1 kHz.
// What meets no test, such as 48 kbit/s at 32 kHz, takes table D.
int ChooseTable(bool lsf, int sampleRateHz, int kbpsPerChannel) {
    if (lsf) {
        return kTableLsf;
    }
    const int b = kbpsPerChannel;
    if ((b >= 56 && b <= 80) || (sampleRateHz == 48000 && b >= 56)) {
        return kTableA;
    }
    if (b >= 96) {
        return kTableB;
    }
    if (b <= 48 && sampleRateHz != 32000) {
        return kTableC;
    }
    return kTableD;
}

} // namespace

Mp2Encoder::Mp2Encoder() {
    std::memset(mpegCVinBuffers, 0, sizeof(mpegCVinBuffers));
    std::memset(mpegSendBuf, 0, sizeof(mpegSendBuf));
}

Mp2Encoder::~Mp2Encoder() {
    // The owner of the callback's context may already be gone: close without
    // handing anything over.
    callback_ = nullptr;
    MPegExit();
}

bool Mp2Encoder::MPegInit(OutputCallback callback, void *context, int samplingRateIndex,
                          int bitRateIndex, int stereo) {
    // Closes a running stream while callback_ and the buffer still belong to it, so its last frame
    // reaches the old callback. A rejected index therefore leaves the encoder closed.
    MPegExit();
    if (samplingRateIndex < 0 || samplingRateIndex > 5 || bitRateIndex < 0 || bitRateIndex > 13) {
        return false;
    }
    callback_ = callback;
    context_ = context;
    const bool lsf = samplingRateIndex >= 3;
    versionBit_ = lsf ? 0 : 1;
    samplingCode_ = samplingRateIndex % 3;
    // Value 0 in the header means free format, so the fixed rates count from 1.
    headerBitRateIndex_ = bitRateIndex + 1;
    channels_ = stereo != 0 ? 2 : 1;
    mode_ = stereo != 0 ? kModeStereo : kModeSingle;
    sampleRateHz_ = LayerTwoSampleRateHz(samplingRateIndex);
    bitRateKbps_ = LayerTwoBitRateKbps(samplingRateIndex, bitRateIndex);
    // Bytes per 1152-sample frame, 144000 x kbit/s / Hz with 50 divided out: 192 kbit/s at 48 kHz
    // gives 192 x 2880 / 960 = 576. At 44.1 kHz 626.9 becomes 626, and the padding bit stays 0, so
    // the length never varies.
    framesize = bitRateKbps_ * 2880 / (sampleRateHz_ / 50);

    tableId_ = ChooseTable(lsf, sampleRateHz_, bitRateKbps_ / channels_);
    table_ = &AllocationTable(tableId_);

    for (auto &bank : filterbank_) {
        bank.Clear();
    }
    std::memset(mpegCVinBuffers, 0, sizeof(mpegCVinBuffers));
    const int psychoTable = lsf ? samplingCode_ + 4 : samplingCode_;
    psycho_.Init(psychoTable, bitRateKbps_ / channels_);
    // Build the shared tables here, on the control thread, not in the first frame.
    (void)EnWindowI();
    (void)FilterI();

    bufferCapacity_ = framesize + kKeptBytes;
    bufferFill_ = 0;
    accumulator_ = 0;
    accumulatorBits_ = 0;
    totalBits_ = 0;
    mpegSendNRB = 0;
    bMPisinit = true;
    return true;
}

void Mp2Encoder::MPegExit() {
    if (!bMPisinit) {
        return;
    }
    // The 7 closing bits complete no byte; every completed byte not yet
    // handed over goes out now.
    PutBits(0, kFlushBits);
    // Once a frame has been coded, this is exactly the last one, which PutByte held back. With
    // none coded the buffer is empty and the callback does not run.
    if (bufferFill_ > 0) {
        std::memcpy(mpegSendBuf, bitBuffer_, static_cast<size_t>(bufferFill_));
        mpegSendNRB = bufferFill_;
        if (callback_ != nullptr) {
            callback_(context_);
        }
    }
    bufferFill_ = 0;
    bMPisinit = false;
}

// Hands over the oldest framesize bytes when framesize + 4 are held. With 576-byte frames that
// first happens at byte 580: frame one goes out, and the 4 bytes kept are the header of frame two.
// The next hand-over follows 576 bytes later and overwrites mpegSendBuf, so the callback's data
// must be consumed before then.
void Mp2Encoder::PutByte(uint8_t byte) {
    bitBuffer_[bufferFill_++] = byte;
    if (bufferFill_ == bufferCapacity_) {
        const int handOver = bufferCapacity_ - kKeptBytes;
        std::memcpy(mpegSendBuf, bitBuffer_, static_cast<size_t>(handOver));
        mpegSendNRB = handOver;
        if (callback_ != nullptr) {
            callback_(context_);
        }
        std::memmove(bitBuffer_, bitBuffer_ + handOver, kKeptBytes);
        bufferFill_ = kKeptBytes;
    }
}

// Packs fields most significant bit first; at most 7 bits wait between calls. The 12-bit sync word
// sends 0xFF and leaves four ones, which the next four header bits complete to a byte.
void Mp2Encoder::PutBits(uint32_t value, int bits) {
    accumulator_ = (accumulator_ << bits) | (value & ((uint64_t{1} << bits) - 1));
    accumulatorBits_ += bits;
    totalBits_ += bits;
    while (accumulatorBits_ >= 8) {
        accumulatorBits_ -= 8;
        PutByte(static_cast<uint8_t>(accumulator_ >> accumulatorBits_));
    }
    accumulator_ &= (uint64_t{1} << accumulatorBits_) - 1;
}

// Returns the bits written since MPegInit, not the size of this frame; 0 when closed.
int64_t Mp2Encoder::MPegConvert() {
    if (!bMPisinit) {
        return 0;
    }
    const int sblimit = table_->sblimit;

    // Analysis filterbank: 36 steps of 32 samples per channel.
    int32_t step[kSubbands];
    for (int ch = 0; ch < channels_; ++ch) {
        for (int s = 0; s < 36; ++s) {
            filterbank_[ch].WindowFilterSubband(&mpegCVinBuffers[ch][s * 32], step);
            std::memcpy(subbands_[ch][s / 12][s % 12], step, sizeof(step));
        }
    }

    // Scale factor indexes and the smallest of each subband.
    for (int ch = 0; ch < channels_; ++ch) {
        for (int sb = 0; sb < kSubbands; ++sb) {
            if (sb >= sblimit) {
                sfMin_[ch][sb] = kScaleFactors;
                continue;
            }
            // A smaller index means a larger scale factor, so the minimum marks the loudest part.
            int smallest = kScaleFactors - 1;
            for (int part = 0; part < kParts; ++part) {
                const int index =
                    ScaleFactorIndex(&subbands_[ch][part][0][sb], kSubbands, kSamplesPerPart);
                sfIndex_[ch][part][sb] = index;
                smallest = index < smallest ? index : smallest;
            }
            sfMin_[ch][sb] = smallest;
        }
    }

    // Signal-to-mask ratios.
    psycho_.Run(mpegCVinBuffers, channels_, sblimit, sfMin_, smr_);

    // Select information and the indexes each part is quantised with.
    for (int ch = 0; ch < channels_; ++ch) {
        for (int sb = 0; sb < sblimit; ++sb) {
            const SelectChoice choice =
                ChooseSelect(sfIndex_[ch][0][sb], sfIndex_[ch][1][sb], sfIndex_[ch][2][sb]);
            select_[ch][sb] = choice.select;
            // ChooseSelect may merge indexes so that fewer are sent. The samples must be quantised
            // with the factor the decoder will read, hence the separate usedIndex_.
            for (int part = 0; part < kParts; ++part) {
                usedIndex_[ch][part][sb] = choice.used[part];
            }
        }
    }

    // Bit allocation.
    AllocationInput in{table_, channels_, framesize * 8, smr_, select_};
    AllocateBits(in, alloc_);

    // The frame.
    WriteFrame();
    return totalBits_;
}

// The field widths must agree with the costs AllocateBits counts (32 header bits, nbal per entry,
// 2 for select, 6 per scale factor), or a frame could outgrow framesize.
void Mp2Encoder::WriteFrame() {
    const int64_t frameStart = totalBits_;
    const int sblimit = table_->sblimit;

    PutBits(kSyncWord, 12);
    PutBits(static_cast<uint32_t>(versionBit_), 1);
    PutBits(kLayerTwoBits, 2);
    PutBits(1, 1); // no CRC
    PutBits(static_cast<uint32_t>(headerBitRateIndex_), 4);
    PutBits(static_cast<uint32_t>(samplingCode_), 2);
    PutBits(0, 1); // padding
    PutBits(0, 1); // private
    PutBits(static_cast<uint32_t>(mode_), 2);
    PutBits(0, 2); // mode extension
    PutBits(0, 1); // copyright
    PutBits(0, 1); // original
    PutBits(0, 2); // emphasis

    for (int sb = 0; sb < sblimit; ++sb) {
        for (int ch = 0; ch < channels_; ++ch) {
            PutBits(static_cast<uint32_t>(alloc_[ch][sb]), table_->nbal[sb]);
        }
    }
    for (int sb = 0; sb < sblimit; ++sb) {
        for (int ch = 0; ch < channels_; ++ch) {
            if (alloc_[ch][sb] != 0) {
                PutBits(static_cast<uint32_t>(select_[ch][sb]), 2);
            }
        }
    }
    for (int sb = 0; sb < sblimit; ++sb) {
        for (int ch = 0; ch < channels_; ++ch) {
            if (alloc_[ch][sb] == 0) {
                continue;
            }
            const int used[3] = {usedIndex_[ch][0][sb], usedIndex_[ch][1][sb],
                                 usedIndex_[ch][2][sb]};
            switch (select_[ch][sb]) {
            case 0:
                PutBits(static_cast<uint32_t>(used[0]), 6);
                PutBits(static_cast<uint32_t>(used[1]), 6);
                PutBits(static_cast<uint32_t>(used[2]), 6);
                break;
            case 1: // parts 1 and 2 share the first index
                PutBits(static_cast<uint32_t>(used[0]), 6);
                PutBits(static_cast<uint32_t>(used[2]), 6);
                break;
            case 2:
                PutBits(static_cast<uint32_t>(used[0]), 6);
                break;
            default: // 3: parts 2 and 3 share the second index
                PutBits(static_cast<uint32_t>(used[0]), 6);
                PutBits(static_cast<uint32_t>(used[1]), 6);
                break;
            }
        }
    }
    for (int granule = 0; granule < 12; ++granule) {
        // Four granules of three samples make a part: granule 5 is part 1, samples 3 to 5.
        const int part = granule / 4;
        const int first = (granule % 4) * 3;
        for (int sb = 0; sb < sblimit; ++sb) {
            for (int ch = 0; ch < channels_; ++ch) {
                const int a = alloc_[ch][sb];
                if (a == 0) {
                    continue;
                }
                const int q = table_->classOf[sb][a];
                const QuantClass &c = quantClasses[q];
                const int sf = usedIndex_[ch][part][sb];
                uint32_t codes[3];
                for (int i = 0; i < 3; ++i) {
                    codes[i] = QuantiseSample(subbands_[ch][part][first + i][sb], sf, q);
                }
                if (c.grouped) {
                    const uint32_t steps = static_cast<uint32_t>(c.steps);
                    // Three codes become one base-steps number with the earliest sample as lowest
                    // digit: 3 steps and codes 1, 2, 0 give 3 x (3 x 0 + 2) + 1 = 7. This needs
                    // every code below steps, which QuantiseSample ensures.
                    PutBits(steps * (steps * codes[2] + codes[1]) + codes[0], c.bitsPerCode);
                } else {
                    for (uint32_t code : codes) {
                        PutBits(code, c.bitsPerCode);
                    }
                }
            }
        }
    }
    // Zero fill to the frame's length.
    int64_t remaining = static_cast<int64_t>(framesize) * 8 - (totalBits_ - frameStart);
    // Filling to the exact length starts the next sync word on a byte boundary and keeps PutByte's
    // hand-overs aligned with frames.
    while (remaining > 0) {
        const int bits = remaining > 16 ? 16 : static_cast<int>(remaining);
        PutBits(0, bits);
        remaining -= bits;
    }
}
