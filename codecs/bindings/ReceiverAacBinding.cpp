// The receiver's AAC seam over the fdk-aac adapter.
#include "codecs/adapters/AacDecoderAdapter.h"
#include "codecs/bindings/ReceiverCodecBindings.h"

// The decode call carries no output size, so this equality is what ties the adapter's limit to the
// receiver's buffer.
static_assert(kAacDecodeMaxSamples == kAacDecodeOutputSamples, "one access unit fits the output");
static_assert(static_cast<int>(AacTransportAdts) == static_cast<int>(AacKindADTS) &&
                  static_cast<int>(AacTransportLoas) == static_cast<int>(AacKindLOAS) &&
                  static_cast<int>(AacTransportRaw) == static_cast<int>(AacKindRaw),
              "the receiver's transports are the adapter's kinds");

namespace {

class AacBinding final : public AacDecoderSeam {
  public:
    // The transport number is passed on without translation, which is right only while the enum
    // values asserted above stay equal.
    int FdkAACDecLibInit(int transport, const char *config) override {
        return adapter_.FdkAACDecLibInit(transport, config);
    }
    int FdkAACDecLibDec(int32_t *out, const uint8_t *in, int length, int mode) override {
        return adapter_.FdkAACDecLibDec(out, in, length, mode);
    }
    int FdkAACDecGetInfo(int *channels, int *rateHz, int *objectType, int *flags,
                         int *bitrate) override {
        return adapter_.FdkAACDecGetInfo(channels, rateHz, objectType, flags, bitrate);
    }
    void FdkAACDecLibExit() override { adapter_.FdkAACDecLibExit(); }

  private:
    // Held by value, so the adapter lives exactly as long as the binding, and each call of
    // NewAacDecoder gives a receiver an adapter of its own.
    AacDecoderAdapter adapter_;
};

} // namespace

namespace receivercodecs {

std::unique_ptr<AacDecoderSeam> NewAacDecoder() { return std::make_unique<AacBinding>(); }

} // namespace receivercodecs
