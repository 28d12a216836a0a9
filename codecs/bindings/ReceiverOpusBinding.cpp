// The receiver's Opus seam over the libopus adapter, whose decoder state is
// allocated with the object so that opening allocates nothing.
#include "codecs/adapters/OpusDecoderAdapter.h"
#include "codecs/bindings/ReceiverCodecBindings.h"

#include <type_traits>

static_assert(std::is_same<int32_t, int>::value, "the receiver's samples are the codec's ints");

namespace {

class OpusBinding final : public OpusDecoderSeam {
  public:
    int OpusDecInit(const uint8_t *packet, int length) override {
        return adapter_.OpusDecInit(packet, length);
    }
    int OpusDecode(int32_t *out, int length, int channels, const uint8_t *packet) override {
        return adapter_.OpusDecode(out, length, channels, packet);
    }
    void OpusDecExit() override { adapter_.OpusDecExit(); }

  private:
    OpusDecoderAdapter adapter_;
};

} // namespace

namespace receivercodecs {

std::unique_ptr<OpusDecoderSeam> NewOpusDecoder() { return std::make_unique<OpusBinding>(); }

} // namespace receivercodecs
