// The sender's AAC seam over the fdk-aac adapter.
#include "codecs/adapters/AacEncoderAdapter.h"
#include "codecs/bindings/SenderCodecBindings.h"

namespace {

// Forwards each call unchanged, so the adapter's return values reach the sender as they are. The
// receiver's binding class has the same name; the unnamed namespaces keep the two apart.
class AacBinding final : public SenderAacEncoder {
  public:
    int FdkAACEncLibInit(int rateHz, int type, int channels, int bitrate, int frameLength,
                         int raw) override {
        return adapter_.FdkAACEncLibInit(rateHz, type, channels, bitrate, frameLength, raw);
    }
    int FdkAACEncLibEnc(const int16_t *samples, int count, unsigned char *out) override {
        return adapter_.FdkAACEncLibEnc(samples, count, out);
    }
    int FdkAACEncGetASC(const unsigned char **asc) override {
        return adapter_.FdkAACEncGetASC(asc);
    }
    int FdkAACEncLibExit() override { return adapter_.FdkAACEncLibExit(); }

  private:
    AacEncoderAdapter adapter_;
};

} // namespace

namespace sendercodecs {

// Only constructs the object and never returns null; opening the encoder is left to
// FdkAACEncLibInit.
std::unique_ptr<SenderAacEncoder> NewAacEncoder() { return std::make_unique<AacBinding>(); }

} // namespace sendercodecs
