// The sender's Opus seam over the libopus adapter.
#include "codecs/adapters/OpusEncoderAdapter.h"
#include "codecs/bindings/SenderCodecBindings.h"

namespace {

class OpusBinding final : public SenderOpusEncoder {
  public:
    void OpusInit(int rateHz, int bitrate, int channels, int flags) override {
        adapter_.OpusInit(rateHz, bitrate, channels, flags);
    }
    // The library's negative error codes pass through: the sender sends
    // nothing for them.
    int OpusEncode(int32_t *samples, int samplesPerChannel, int channels) override {
        return adapter_.OpusEncode(samples, samplesPerChannel, channels);
    }
    void OpusExit() override { adapter_.OpusExit(); }

  private:
    OpusEncoderAdapter adapter_;
};

} // namespace

namespace sendercodecs {

std::unique_ptr<SenderOpusEncoder> NewOpusEncoder() { return std::make_unique<OpusBinding>(); }

} // namespace sendercodecs
