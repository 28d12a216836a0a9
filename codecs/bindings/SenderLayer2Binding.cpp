// The sender's Layer II seam over our fixed-point encoder.
#include "codecs/mp2/Mp2Encoder.h"
#include "codecs/bindings/SenderCodecBindings.h"

#include <climits>

namespace {

class Layer2Binding final : public SenderLayer2Encoder {
  public:
    void MPegInit(Output output, void *context, int samplingRateIndex, int bitRateIndex,
                  int stereo) override {
        // The encoder closes a running stream first, and that flush still
        // goes to the previous output.
        encoder_.MPegExit();
        output_ = output;
        context_ = context;
        // Indexes outside the tables leave the encoder closed: it then hands
        // nothing over and the sender sends nothing.
        encoder_.MPegInit(&Layer2Binding::Deliver, this, samplingRateIndex, bitRateIndex, stereo);
    }

    // The bits written since MPegInit, held at INT_MAX on very long streams.
    int MPegConvert() override {
        const int64_t bits = encoder_.MPegConvert();
        return bits > INT_MAX ? INT_MAX : static_cast<int>(bits);
    }

    void MPegExit() override { encoder_.MPegExit(); }

    int16_t *InputBuffer(int channel) override {
        return encoder_.mpegCVinBuffers[channel == 0 ? 0 : 1];
    }

  private:
    // The encoder's callback: the frame it has just put in mpegSendBuf.
    static void Deliver(void *self) {
        const auto *binding = static_cast<Layer2Binding *>(self);
        if (binding->output_ != nullptr) {
            binding->output_(binding->context_, binding->encoder_.mpegSendBuf,
                             binding->encoder_.mpegSendNRB);
        }
    }

    Mp2Encoder encoder_;
    Output output_ = nullptr;
    void *context_ = nullptr;
};

} // namespace

namespace sendercodecs {

std::unique_ptr<SenderLayer2Encoder> NewLayer2Encoder() {
    return std::make_unique<Layer2Binding>();
}

} // namespace sendercodecs
