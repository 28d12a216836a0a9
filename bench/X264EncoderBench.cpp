// The wrapper's encode against bare x264_encoder_encode on the same frames
// in the same run: 640x480 I420 camera-like frames, the system's set-up
// (ultrafast, zero latency, frame threads, 800 kbit/s ABR). The wrapper
// adds the picture laid over the frame, the timestamp, the counters and the
// output callback; it should cost at most 5 % more. Real time per frame,
// as the library's frame threads do the work.
#include "tests/video/SyntheticFrames.h"
#include "video/x264/X264EncLib.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFrames = 50;

const std::vector<QByteArray> &Frames() {
    static const std::vector<QByteArray> frames = [] {
        std::vector<QByteArray> made;
        for (int i = 0; i < kFrames; ++i) {
            made.push_back(x264test::SyntheticFrame(kX264InputI420, kWidth, kHeight, i));
        }
        return made;
    }();
    return frames;
}

int Discard(const char *data, int length, int64_t) {
    benchmark::DoNotOptimize(data);
    return length;
}

void SetUpWrapper() {
    X264EncLibInitToDefault("ultrafast", "zerolatency");
    X264EncLibSetParameter("sliced-threads", "0");
    X264EncLibSetParameter("fullrange", "off");
    X264EncLibSet(kWidth, kHeight, kX264InputI420, 800, 1000, 1600, 25.0f, -1, &Discard);
}

void BM_WrapperEncode(benchmark::State &state) {
    SetUpWrapper();
    int i = 0;
    for (auto _ : state) {
        X264EncLibEnc(reinterpret_cast<const uint8_t *>(Frames()[i % kFrames].constData()), i);
        ++i;
    }
    X264EncLibExit();
}

void BM_BareX264Encode(benchmark::State &state) {
    // The very parameters the wrapper hands the library.
    SetUpWrapper();
    x264_param_t param = X264EncLibParameters();
    X264EncLibExit();
    x264_t *encoder = x264_encoder_open(&param);
    x264_picture_t picture;
    x264_picture_init(&picture);
    picture.img.i_csp = X264_CSP_I420;
    picture.img.i_plane = 3;
    picture.img.i_stride[0] = kWidth;
    picture.img.i_stride[1] = picture.img.i_stride[2] = kWidth / 2;
    x264_picture_t output;
    x264_nal_t *nals = nullptr;
    int count = 0;
    int i = 0;
    for (auto _ : state) {
        auto *frame =
            reinterpret_cast<uint8_t *>(const_cast<char *>(Frames()[i % kFrames].constData()));
        picture.img.plane[0] = frame;
        picture.img.plane[1] = frame + kWidth * kHeight;
        picture.img.plane[2] = frame + kWidth * kHeight * 5 / 4;
        picture.i_pts = ++i;
        const int bytes = x264_encoder_encode(encoder, &nals, &count, &picture, &output);
        if (bytes > 0) {
            Discard(reinterpret_cast<const char *>(nals[0].p_payload), bytes, 0);
        }
    }
    while (x264_encoder_delayed_frames(encoder) > 0) {
        x264_encoder_encode(encoder, &nals, &count, nullptr, &output);
    }
    x264_encoder_close(encoder);
}

} // namespace

BENCHMARK(BM_BareX264Encode)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(BM_WrapperEncode)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3);
