// Encoding through our codecs allocates nothing: a counting allocator
// watches 2 s of audio through the sender for each codec family. Its own
// binary, since it replaces the global allocation functions (CountingAllocator.cpp).
#include "codecs/bindings/SenderCodecBindings.h"
#include "engine/base/EngineTypes.h"
#include "tests/engine/send/SenderTestKit.h"
#include "tests/support/CountingAllocator.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace sendertest;

constexpr int kRateHz = 48000;

// A file-level counter, because the send callback is a plain function that gets only the bytes and
// their length.
long sentPackets = 0;

// Keeps no copy of the packet, since storing it would allocate while the allocations are being
// counted. Returning the length reports the whole packet as sent.
int CountingSend(const unsigned char *, int length) {
    ++sentPackets;
    return length;
}

struct FamilyCase {
    const char *name;
    int encoder;
    int protocol;
    int channels;
};
void PrintTo(const FamilyCase &c, std::ostream *os) { *os << c.name; }

class SenderCodecAllocationTest : public SenderFixture,
                                  public ::testing::WithParamInterface<FamilyCase> {
  protected:
    void SetUp() override {
        SenderFixture::SetUp();
        RegisterSenderCodecs();
        sentPackets = 0;
    }
};

TEST_P(SenderCodecAllocationTest, EncodingAllocatesNothing) {
    const FamilyCase &c = GetParam();
    sip.payloadType = 96;
    sender->setSipEndpoint(&sip);
    initlive start = MakeConfig(c.encoder, c.protocol, c.channels, kRateHz, kRateHz);
    start.sendfunc = &CountingSend;
    Start(start);
    // Whole blocks in 2 s: a frame size of 960 gives 96000 / 960 = 100.
    const int blocks = 2 * kRateHz / config.framesize;
    std::vector<std::vector<int32_t>> tone;
    for (int b = 0; b < blocks; ++b) {
        // All the input is built before counting starts, since these vectors allocate. Each block
        // starts at sample b * framesize, so the tone runs on without a jump.
        tone.push_back(ToneBlock(static_cast<long>(b) * config.framesize, config.framesize,
                                 config.channels, kRateHz, 1000));
    }

    // Opened after Start, so what the sender allocates while starting is not counted.
    testsupport::StartCountingAllocations();
    for (std::vector<int32_t> &block : tone) {
        sender->ReceiveAudio(block.data()); // encodes in place: the tone is spent
    }
    EXPECT_EQ(testsupport::StopCountingAllocations(), 0);
    // Guards against an empty pass: a sender that sent nothing would allocate nothing either. Half
    // the blocks leaves room for encoders that hold back their first frames.
    EXPECT_GT(sentPackets, blocks / 2);
}

INSTANTIATE_TEST_SUITE_P(
    Codecs, SenderCodecAllocationTest,
    ::testing::Values(FamilyCase{"Mp2", EncoderMP2, ProtocolRTP, 2},
                      FamilyCase{"AacHe", EncoderAACHE, ProtocolRTP, 2},
                      FamilyCase{"AacEldOverSip", EncoderAACELD, ProtocolSIP, 1},
                      FamilyCase{"Opus", EncoderOpusAudio, ProtocolRTP, 2},
                      FamilyCase{"G711", EncoderG711U, ProtocolRTP, 1},
                      FamilyCase{"G722", EncoderG722, ProtocolRTP, 1},
                      FamilyCase{"Vada24", EncoderVADA24, ProtocolRTP, 2},
                      FamilyCase{"VadaSpeech", EncoderVADAS, ProtocolRTP, 1}),
    [](const ::testing::TestParamInfo<FamilyCase> &info) { return std::string(info.param.name); });

} // namespace
