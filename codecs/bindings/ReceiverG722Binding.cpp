// The receiver's G.722 seam: the object owns the stream's decoder state of
// G722DecInit, so no other stream (a renderer's) shares its core.
#include "codecs/g7xx/G722.h"
#include "codecs/bindings/ReceiverCodecBindings.h"

#include <type_traits>

static_assert(std::is_same<int32_t, int>::value, "the receiver's samples are the codec's ints");

namespace {

class G722Binding final : public G722DecoderSeam {
  public:
    G722Binding() = default;
    ~G722Binding() override { G722DecExit(state_); }
    G722Binding(const G722Binding &) = delete;
    G722Binding &operator=(const G722Binding &) = delete;

    // A fresh state for every stream; the old one is kept when none can be
    // made, and the stream is then not ready.
    int G722DecInit() override {
        G722DecState *fresh = ::G722DecInit();
        if (fresh == nullptr) {
            return 0;
        }
        G722DecExit(state_);
        state_ = fresh;
        return 1;
    }
    int DoG722Dec(int32_t *out, int count, const uint8_t *bytes) override {
        return ::DoG722Dec(out, count, bytes, state_); // nothing without a state
    }

  private:
    G722DecState *state_ = nullptr;
};

} // namespace

namespace receivercodecs {

std::unique_ptr<G722DecoderSeam> NewG722Decoder() { return std::make_unique<G722Binding>(); }

} // namespace receivercodecs
