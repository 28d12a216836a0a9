// Intake and decoding of one 512-sample L16 mono packet at 44.1 kHz into
// 48 kHz playout blocks, beside the converter alone on the same samples: the
// receiver may cost at most twice the converter, compare the two lines of one
// run.
#include "engine/base/EngineTypes.h"
#include "engine/receive/PlayoutBuffers.h"
#include "engine/dsp/SampleRateConverter.h"
#include "engine/base/initlive.h"
#include "engine/receive/liveudp.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kPacketSamples = 512; // our L16 sender's packet at 44.1 kHz
constexpr int kRtpHeaderLength = 12;

std::vector<uint8_t> Packet(int seq) {
    std::vector<uint8_t> p(kRtpHeaderLength + 2 * kPacketSamples);
    p[0] = 0x80;
    p[1] = 11; // L16 mono, 44.1 kHz
    p[2] = static_cast<uint8_t>(seq >> 8);
    p[3] = static_cast<uint8_t>(seq);
    for (int i = 0; i < kPacketSamples; ++i) {
        const int16_t s = static_cast<int16_t>((i * 1487) % 20000 - 10000);
        p[kRtpHeaderLength + 2 * i] = static_cast<uint8_t>(s >> 8);
        p[kRtpHeaderLength + 2 * i + 1] = static_cast<uint8_t>(s);
    }
    return p;
}

void BM_ReceiveL16PacketTo48kBlocks(benchmark::State &state) {
    InitWavBuf();
    initlive config{};
    config.protocol = ProtocolRTP;
    config.outrate = 48000;
    config.outchannels = 2;
    config.blockms = 20;
    config.jitter = 0; // no buffering: every packet is decoded as it comes
    auto rx = std::make_unique<liveudp>(&config);
    std::vector<uint8_t> packet = Packet(0);
    WavBuf *blocks[kPlayoutBlocks];
    int seq = 0;
    auto oneStep = [&] {
        packet[2] = static_cast<uint8_t>(seq >> 8);
        packet[3] = static_cast<uint8_t>(seq);
        ++seq;
        rx->ReceiveUDP(packet.data(), static_cast<int>(packet.size()));
        const int n = rx->SendAudio(blocks);
        for (int i = 0; i < n; ++i) {
            benchmark::DoNotOptimize(blocks[i]->samples[0]);
            LoadUnprepare(blocks[i]);
        }
        return n;
    };
    for (int i = 0; i < 50; ++i) {
        oneStep(); // past the start of playout
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(oneStep());
    }
}
BENCHMARK(BM_ReceiveL16PacketTo48kBlocks);

void BM_ConverterAloneOnThePacket(benchmark::State &state) {
    auto conv = std::make_unique<srcconvinst>();
    InitSRCDown(conv.get(), 44100, 48000);
    conv->channels = 1;
    // The packet's samples behind the converter's look-ahead carried over.
    const int ahead = std::max(kSrcDownMinAhead, conv->lookahead);
    std::vector<int32_t> input(kPacketSamples + ahead);
    for (size_t i = 0; i < input.size(); ++i) {
        input[i] = static_cast<int32_t>((i * 1487) % 20000 - 10000) * 65536;
    }
    std::vector<int32_t> output(SRCDownMaxOutput(conv.get(), static_cast<int>(input.size())) + 1);
    for (auto _ : state) {
        int written = 0;
        benchmark::DoNotOptimize(DoSRCDownr(input.data(), output.data(),
                                            static_cast<int>(input.size()), &written, conv.get()));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ConverterAloneOnThePacket);

} // namespace
