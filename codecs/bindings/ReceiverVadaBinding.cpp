// The receiver's VADA seam: the object owns the ulccdecoder of VADADecInit or
// VADASpchDecInit. Without a state, or with one of another variant, the
// decoders write nothing and return 0.
#include "codecs/bindings/ReceiverCodecBindings.h"
#include "codecs/vada/Vada.h"

#include <type_traits>

static_assert(std::is_same<int16_t, short>::value, "the receiver's samples are the codec's shorts");
static_assert(std::is_same<int32_t, int>::value, "the receiver's samples are the codec's ints");

namespace {

class VadaBinding final : public VadaDecoderSeam {
  public:
    VadaBinding() = default;
    ~VadaBinding() override { ::VADADecExit(state_); }
    VadaBinding(const VadaBinding &) = delete;
    VadaBinding &operator=(const VadaBinding &) = delete;

    // Each opening starts the stream afresh; a channel count VADA does not
    // have (a peer may announce one) leaves it closed.
    int VADADecInit(int channels, int bits) override {
        VADADecExit();
        state_ = ::VADADecInit(channels, bits);
        return state_ != nullptr ? 1 : 0;
    }
    int VADASpchDecInit() override {
        VADADecExit();
        state_ = ::VADASpchDecInit();
        return state_ != nullptr ? 1 : 0;
    }
    void VADADecExit() override {
        ::VADADecExit(state_);
        state_ = nullptr;
    }
    int VADADecode(const uint8_t *bytes, int16_t *out, int count) override {
        return ::VADADecode(bytes, out, count, state_);
    }
    int VADA24Decode(const uint8_t *bytes, int32_t *out, int count) override {
        return ::VADA24Decode(bytes, out, count, state_);
    }
    int VADASpchDecode(const uint8_t *bytes, int16_t *out, int count) override {
        return ::VADASpchDecode(bytes, out, count, state_);
    }

  private:
    ulccdecoder *state_ = nullptr;
};

} // namespace

namespace receivercodecs {

std::unique_ptr<VadaDecoderSeam> NewVadaDecoder() { return std::make_unique<VadaBinding>(); }

} // namespace receivercodecs
