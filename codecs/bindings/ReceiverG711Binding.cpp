// The receiver's G.711 seam: the expansion keeps no state.
#include "codecs/g7xx/G711.h"
#include "codecs/bindings/ReceiverCodecBindings.h"

#include <type_traits>

static_assert(std::is_same<int32_t, int>::value, "the receiver's samples are the codec's ints");
// The law is handed on unconverted, and the codec reads every value other than 0 as mu-law.
static_assert(G711LawA == 0, "law 0 is A-law for the codec too");

namespace {

class G711Binding final : public G711DecoderSeam {
  public:
    int DoG711Dec(int32_t *out, int count, const uint8_t *bytes, int law) override {
        // The :: is essential: without it the name finds this member, which would call itself
        // endlessly.
        return ::DoG711Dec(out, count, bytes, law);
    }
};

} // namespace

namespace receivercodecs {

std::unique_ptr<G711DecoderSeam> NewG711Decoder() { return std::make_unique<G711Binding>(); }

} // namespace receivercodecs
