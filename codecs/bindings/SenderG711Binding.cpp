// The sender's G.711 seam: the object owns the srcG handle of G711Init.
#include "codecs/g7xx/G711.h"
#include "codecs/bindings/SenderCodecBindings.h"

#include <type_traits>

static_assert(std::is_same<int32_t, int>::value, "the sender's samples are the codec's ints");

namespace {

class G711Binding final : public SenderG711Encoder {
  public:
    // The handle is made after the object, so nothing leaks when either fails.
    explicit G711Binding(int law) : handle_(G711Init(law)) {}
    ~G711Binding() override { G711Exit(handle_); }
    G711Binding(const G711Binding &) = delete;
    G711Binding &operator=(const G711Binding &) = delete;

    int G711Encode(int law, int32_t *samples, int count) override {
        return ::G711Encode(law, samples, count, handle_);
    }

    bool Ready() const { return handle_ != nullptr; }

  private:
    srcG *handle_;
};

} // namespace

namespace sendercodecs {

std::unique_ptr<SenderG711Encoder> NewG711Encoder(int law) {
    auto binding = std::make_unique<G711Binding>(law);
    if (!binding->Ready()) {
        return nullptr;
    }
    return binding;
}

} // namespace sendercodecs
