// Layer II encode speed: our fixed-point encoder against libtwolame
// (psychoacoustic model 1, same mode and bit rate, no CRC) on the same 10 s
// music-like signal. Each iteration encodes the whole signal; the
// "audio_s_per_s" counter is seconds of audio encoded per second of CPU, so
// ms per second of audio = 1000 / audio_s_per_s.
#include "codecs/mp2/Mp2Encoder.h"

#include <benchmark/benchmark.h>
#include <twolame.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr int kRateHz = 48000;
constexpr int kSeconds = 10;
// Samples per channel in one Layer II frame. Both loops step by it and take whole frames only:
// 480000 samples give 416 frames, and the last 768 samples stay out for both encoders alike.
constexpr int kFrame = 1152;

// Sines at 440 Hz, 3 kHz and 9 kHz at -12/-18/-24 dBFS plus pink noise at
// about -30 dBFS, independent per channel; fixed seed.
const std::vector<int16_t> &MusicChannel(int channel) {
    // Filled on the first call for a channel and kept for the whole run, so both encoders get
    // identical samples. The channel must be 0 or 1, as it indexes this array.
    static std::vector<int16_t> channels[2];
    std::vector<int16_t> &out = channels[channel];
    if (!out.empty()) {
        return out;
    }
    // A seed per channel gives left and right different noise that still repeats from run to run.
    std::mt19937 rng(1234 + channel);
    std::normal_distribution<double> white(0.0, 1.0);
    // Paul Kellet's pink filter.
    double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
    const int count = kRateHz * kSeconds;
    out.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRateHz;
        const double w = white(rng);
        b0 = 0.99886 * b0 + w * 0.0555179;
        b1 = 0.99332 * b1 + w * 0.0750759;
        b2 = 0.96900 * b2 + w * 0.1538520;
        b3 = 0.86650 * b3 + w * 0.3104856;
        b4 = 0.55000 * b4 + w * 0.5329522;
        b5 = -0.7616 * b5 - w * 0.0168980;
        const double pink = (b0 + b1 + b2 + b3 + b4 + b5 + b6 + w * 0.5362) * 0.11;
        // Set after the sum above, because b6 must carry the previous sample's white noise into
        // it.
        b6 = w * 0.115926;
        // Amplitudes are 10^(dB/20), so -12 dBFS gives 0.251. The channel number shifts the phase
        // in radians: the 440 Hz and 9 kHz tones differ between left and right, while the 3 kHz
        // tone is the same in both.
        const double v = 0.251 * std::sin(2 * M_PI * 440 * t + channel) +
                         0.126 * std::sin(2 * M_PI * 3000 * t) +
                         0.063 * std::sin(2 * M_PI * 9000 * t + 2 * channel) + 0.0316 * pink / 3;
        // Clamped before scaling, so a noise peak ends at 32767 or -32767 and cannot wrap in the
        // cast.
        out[static_cast<size_t>(i)] =
            static_cast<int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767));
    }
    return out;
}

// Callback for MPegInit, which gets the encoder itself as context. It keeps no tally; reading the
// first output byte makes the result count as used.
void CountBytes(void *context) {
    auto *encoder = static_cast<Mp2Encoder *>(context);
    benchmark::DoNotOptimize(encoder->mpegSendBuf[0]);
}

void BM_OursLayerTwo(benchmark::State &state) {
    const int channels = static_cast<int>(state.range(0));
    // Has to select the same rates as kbps in BM_TwolameLayerTwo, or the two results cannot be
    // compared.
    const int bitRateIndex = channels == 2 ? 11 : 7; // 256 and 128 kbit/s
    const std::vector<int16_t> &left = MusicChannel(0);
    const std::vector<int16_t> &right = MusicChannel(1);
    static Mp2Encoder encoder;
    for (auto _ : state) {
        // Setup is repeated inside the timed loop, as it is for libtwolame, so both results
        // include it.
        encoder.MPegInit(CountBytes, &encoder, 1, bitRateIndex, channels == 2);
        for (size_t start = 0; start + kFrame <= left.size(); start += kFrame) {
            // MPegConvert takes no arguments: its input must be in the encoder's own buffers
            // first, and this copy is timed too.
            std::copy_n(&left[start], kFrame, encoder.mpegCVinBuffers[0]);
            if (channels == 2) {
                std::copy_n(&right[start], kFrame, encoder.mpegCVinBuffers[1]);
            }
            benchmark::DoNotOptimize(encoder.MPegConvert());
        }
        encoder.MPegExit();
    }
    // The rate divides by elapsed time: 50 iterations in 2 s are 500 s of audio, so 250 per second
    // or 4 ms per second of audio.
    state.counters["audio_s_per_s"] =
        benchmark::Counter(static_cast<double>(kSeconds) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

void BM_TwolameLayerTwo(benchmark::State &state) {
    const int channels = static_cast<int>(state.range(0));
    const int kbps = channels == 2 ? 256 : 128;
    std::vector<int16_t> left = MusicChannel(0);
    std::vector<int16_t> right = MusicChannel(1);
    // Ample for one call: a frame at 256 kbit/s and 48 kHz is 144 * 256000 / 48000 = 768 bytes.
    std::vector<unsigned char> out(16384);
    for (auto _ : state) {
        twolame_options *options = twolame_init();
        twolame_set_num_channels(options, channels);
        twolame_set_in_samplerate(options, kRateHz);
        twolame_set_out_samplerate(options, kRateHz);
        twolame_set_bitrate(options, kbps);
        twolame_set_mode(options, channels == 2 ? TWOLAME_STEREO : TWOLAME_MONO);
        twolame_set_psymodel(options, 1);
        twolame_set_error_protection(options, FALSE);
        if (twolame_init_params(options) != 0) {
            state.SkipWithError("twolame refused the parameters");
            // The early return bypasses the close at the end of the loop body, so the options are
            // released here.
            twolame_close(&options);
            return;
        }
        for (size_t start = 0; start + kFrame <= left.size(); start += kFrame) {
            const int bytes = twolame_encode_buffer(
                options, &left[start], channels == 2 ? &right[start] : &left[start], kFrame,
                out.data(), static_cast<int>(out.size()));
            benchmark::DoNotOptimize(bytes);
        }
        benchmark::DoNotOptimize(
            twolame_encode_flush(options, out.data(), static_cast<int>(out.size())));
        twolame_close(&options);
    }
    state.counters["audio_s_per_s"] =
        benchmark::Counter(static_cast<double>(kSeconds) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

// The argument is the channel count read by state.range(0); equal arguments give each encoder a
// stereo and a mono line to compare.
BENCHMARK(BM_OursLayerTwo)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwolameLayerTwo)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
