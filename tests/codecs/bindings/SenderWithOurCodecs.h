// The sender fixture with our codecs behind both the sender's and the
// receiver's seams, for tests that run our packets through our receiver.
#pragma once

#include "codecs/bindings/ReceiverCodecBindings.h"
#include "codecs/bindings/SenderCodecBindings.h"
#include "tests/engine/receive/ReceiverTestSupport.h"
#include "tests/engine/send/SenderTestKit.h"

namespace codectest {

class SenderWithOurCodecs : public sendertest::SenderFixture {
  protected:
    void SetUp() override {
        SenderFixture::SetUp();
        RegisterSenderCodecs();
        RegisterReceiverCodecs();
    }
    void TearDown() override {
        SenderFixture::TearDown();
        rxtest::UninstallDecoderFactories();
    }
};

} // namespace codectest
