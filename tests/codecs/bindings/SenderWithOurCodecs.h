// The sender fixture with our codecs behind both the sender's and the
// receiver's seams, for tests that run our packets through our receiver.
#pragma once

#include "codecs/ReceiverCodecBindings.h"
#include "codecs/SenderCodecBindings.h"
#include "tests/engine/ReceiverTestSupport.h"
#include "tests/engine/SenderTestKit.h"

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
