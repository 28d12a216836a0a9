// The sender's G.722 seam: the object owns the srcG handle of G722Init, which
// holds the stream's own encoder core.
#include "codecs/g7xx/G722.h"
#include "codecs/bindings/SenderCodecBindings.h"

#include <type_traits>

static_assert(std::is_same<int32_t, int>::value, "the sender's samples are the codec's ints");

namespace {

class G722Binding final : public SenderG722Encoder {
  public:
    // The handle is made after the object, so nothing leaks when either fails.
    G722Binding() : handle_(G722Init()) {}
    ~G722Binding() override { G722Exit(handle_); }
    G722Binding(const G722Binding &) = delete;
    G722Binding &operator=(const G722Binding &) = delete;

    int G722Encode(int32_t *samples, int count) override {
        return ::G722Encode(samples, count, handle_);
    }

    bool Ready() const { return handle_ != nullptr; }

  private:
    srcG *handle_;
};

} // namespace

namespace sendercodecs {

std::unique_ptr<SenderG722Encoder> NewG722Encoder() {
    auto binding = std::make_unique<G722Binding>();
    if (!binding->Ready()) {
        return nullptr;
    }
    return binding;
}

} // namespace sendercodecs
