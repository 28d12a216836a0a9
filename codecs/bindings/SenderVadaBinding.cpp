// The sender's VADA seam: the object owns the ulccencoder of VADAEncInit or
// VADASpchEncInit. A call for another variant than the state's codes
// nothing and returns 0.
#include "codecs/bindings/SenderCodecBindings.h"
#include "codecs/vada/Vada.h"

#include <type_traits>

static_assert(std::is_same<int16_t, short>::value, "the sender's samples are the codec's shorts");
static_assert(std::is_same<int32_t, int>::value, "the sender's samples are the codec's ints");

namespace {

class VadaBinding final : public SenderVadaEncoder {
  public:
    // The state is made after the object, so nothing leaks when either fails.
    VadaBinding(int channels, int bits) : state_(VADAEncInit(channels, bits)) {}
    VadaBinding() : state_(VADASpchEncInit()) {} // VADA-s
    ~VadaBinding() override { VADAEncExit(state_); }
    VadaBinding(const VadaBinding &) = delete;
    VadaBinding &operator=(const VadaBinding &) = delete;

    int VADAEncode(int16_t *samples, int count) override {
        return ::VADAEncode(samples, count, state_);
    }
    int VADA24Encode(int32_t *samples, int count) override {
        return ::VADA24Encode(samples, count, state_);
    }
    int VADASpchEncode(int16_t *samples, int count) override {
        return ::VADASpchEncode(samples, count, state_);
    }

    bool Ready() const { return state_ != nullptr; }

  private:
    ulccencoder *state_;
};

std::unique_ptr<SenderVadaEncoder> IfReady(std::unique_ptr<VadaBinding> binding) {
    if (!binding->Ready()) {
        return nullptr;
    }
    return binding;
}

} // namespace

namespace sendercodecs {

std::unique_ptr<SenderVadaEncoder> NewVadaEncoder(int channels, int bits) {
    return IfReady(std::make_unique<VadaBinding>(channels, bits));
}

std::unique_ptr<SenderVadaEncoder> NewVadaSpeechEncoder() {
    return IfReady(std::make_unique<VadaBinding>());
}

} // namespace sendercodecs
