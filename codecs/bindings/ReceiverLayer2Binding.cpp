// The receiver's Layer II seam over the libmad adapter, which decodes from
// the receiver's buffer `mpdecinbuf`.
#include "codecs/adapters/Mp2DecoderAdapter.h"
#include "codecs/bindings/ReceiverCodecBindings.h"

#include <algorithm>

static_assert(kMp2FrameSamples == kMp2SamplesPerChannel, "one Layer II frame per call");
static_assert(kMpegHeaderBytes == kMp2HeaderBytes, "the header copied behind a frame");

namespace {

class Layer2Binding final : public Mp2DecoderSeam {
  public:
    int MPDecInit(const uint8_t *header, int bitrateHz) override {
        if (!adapter_.mpdecisinit) {
            adapter_.MPDecInit(header);
            adapter_.mp2bitratehz = bitrateHz;
        }
        return adapter_.mpdecisinit ? 1 : 0;
    }
    int DoMPDec(int16_t *out, int validBytes) override {
        // Never more than the buffer holds, whatever the caller counted.
        const int valid = std::clamp(validBytes, 0, kMpDecInPayloadBytes + kMpegHeaderBytes);
        return adapter_.DoMPDec(out, mpdecinbuf, valid);
    }
    void MPDecExit() override { adapter_.MPDecExit(); }

  private:
    Mp2DecoderAdapter adapter_;
};

} // namespace

namespace receivercodecs {

std::unique_ptr<Mp2DecoderSeam> NewMp2Decoder() { return std::make_unique<Layer2Binding>(); }

} // namespace receivercodecs
