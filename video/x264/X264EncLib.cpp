// The wrapper's state is process-wide, as there is one encoder per process.
#include "video/x264/X264EncLib.h"

#include "video/x264/X264InputPicture.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace {

// Everything counted during one run. X264EncLibSet replaces it whole before opening the encoder,
// so a new run starts from these values. Once error is -1 it stays so: later X264EncLibEnc calls
// still encode but return 1, and X264EncLibExit leaves out the frames still held. The two pts
// fields start at -1, below the first frame's time of 1.
struct Counters {
    int framesRead = 0;
    int framesOutput = 0;
    int64_t bytesOutput = 0;
    int64_t firstDts = 0;
    int64_t previousDts = 0;
    int64_t lastDts = 0;
    int64_t largestPts = -1;
    int64_t secondLargestPts = -1;
    int64_t ticksPerFrame = 1;
    int64_t startUs = 0;
    int64_t endUs = 0;
    int error = 0; // 0 or -1
};

x264_param_t x264_param;
// Null while no encoder is open: X264EncLibEnc then returns 1 and X264EncLibExit does nothing.
x264_t *encoder = nullptr;
X264InputPicture cli_pic;
EncoderOutputCallback outputCallback = nullptr;
// Copied from the parameters before the library opens; X264EncLibExit uses them to turn ticks into
// seconds.
uint32_t outputTimebaseNum = 1; // of the sink: the encoder's time base
uint32_t outputTimebaseDen = 25;
int logThreshold = X264_LOG_INFO;
Counters counters;

// Euclid's method: 2550 and 100 leave 50, then 0, so the result is 50. If one argument is zero the
// other is returned, and two zeros give 0.
uint32_t Gcd(uint32_t a, uint32_t b) {
    while (b != 0) {
        const uint32_t rest = a % b;
        a = b;
        b = rest;
    }
    return a;
}

// A microsecond clock for the run's start and end (x264's own is not in
// its header).
int64_t NowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Cuts a fraction to lowest terms in place: 2550/100 becomes 51/2. Asking for a divisor above 1
// also keeps 0/0, an aspect ratio nobody set, from being divided by zero.
void ReduceFraction(uint32_t *num, uint32_t *den) {
    const uint32_t divisor = Gcd(*num, *den);
    if (divisor > 1) {
        *num /= divisor;
        *den /= divisor;
    }
}

// The sink: hands one frame's NAL units, length-prefixed and back to back
// in the library's buffer, to the callback. The callback's result is not
// used: the controller answers 0 for a buffer it handled.
int WriteFrame(const x264_nal_t *nals, int bytes, const x264_picture_t &picture) {
    if (outputCallback == nullptr) {
        return -1;
    }
    // The pointer field holds the capture time itself as a number; nothing is read through it. It
    // belongs to the frame that came out, which may be older than the one just handed in.
    const auto timestamp = static_cast<int64_t>(reinterpret_cast<intptr_t>(picture.opaque));
    outputCallback(reinterpret_cast<const char *>(nals[0].p_payload), bytes, timestamp);
    return bytes;
}

// Hands the output of one encode call to the sink and counts it.
void Deliver(const x264_nal_t *nals, int bytes, const x264_picture_t &picture) {
    // Zero bytes is a normal result: the library has kept the frame for lookahead or reordering
    // and puts it out on a later call.
    if (bytes <= 0) {
        return;
    }
    const int written = WriteFrame(nals, bytes, picture);
    if (written < 0) {
        counters.error = -1;
        return;
    }
    counters.bytesOutput += written;
    ++counters.framesOutput;
    // The last two decoding times are kept so that X264EncLibExit can add one more frame step
    // after an error. The first output sets all three times alike, so no step is measured from the
    // initial 0.
    counters.previousDts = counters.lastDts;
    counters.lastDts = picture.i_dts;
    if (counters.framesOutput == 1) {
        counters.firstDts = counters.previousDts = counters.lastDts;
    }
}

// Frames per second as a fraction: the integer when f lies within 0.01 of
// it, else hundredths, truncated in single precision (29.97 gives 2997/100).
void FrameRateFraction(float fps, uint32_t *num, uint32_t *den) {
    // Because of the truncation only rates just above a whole number snap to it: 30.005 gives
    // 30/1, but 29.995 gives 2999/100.
    const float whole = std::trunc(fps);
    if (std::fabs(fps - whole) < 0.01f) {
        *num = static_cast<uint32_t>(whole);
        *den = 1;
    } else {
        *num = static_cast<uint32_t>(std::trunc(100.0f * fps));
        *den = 100;
    }
}

// With a level named, fewer reference frames until the decoded-picture
// buffer fits it.
void FitReferencesToLevel(x264_param_t &param) {
    if (param.i_level_idc <= 0) {
        return;
    }
    // The picture size in 16x16 macroblocks, rounded up, which is the unit of the level's dpb.
    // 1920x1080 is 120 * 68 = 8160; level 4.0 allows 32768, so 5 references (40800) drop to 4
    // (32640). The last reference stays even if it does not fit, and a level that is not in the
    // table changes nothing.
    const int macroblocks = ((param.i_width + 15) / 16) * ((param.i_height + 15) / 16);
    for (const x264_level_t *level = x264_levels; level->level_idc != 0; ++level) {
        if (level->level_idc == param.i_level_idc) {
            while (param.i_frame_reference > 1 &&
                   macroblocks * param.i_frame_reference > level->dpb) {
                --param.i_frame_reference;
            }
            return;
        }
    }
}

const char *LevelWord(int level) {
    switch (level) {
    case X264_LOG_ERROR:
        return "error";
    case X264_LOG_WARNING:
        return "warning";
    case X264_LOG_INFO:
        return "info";
    case X264_LOG_DEBUG:
        return "debug";
    default:
        return "unknown";
    }
}

} // namespace

void x264_cli_log(const char *name, int level, const char *format, ...) {
    // A higher number means a chattier message and errors are 0, so a threshold of -1 silences
    // errors too.
    if (level > logThreshold) {
        return;
    }
    std::fprintf(stderr, "%s [%s]: ", name, LevelWord(level));
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fflush(stderr);
}

const x264_param_t &X264EncLibParameters() { return x264_param; }

// Fills the whole parameter structure afresh, so it has to come before X264EncLibSetParameter,
// whose values would otherwise be lost.
int X264EncLibInitToDefault(const char *preset, const char *tune) {
    return x264_param_default_preset(&x264_param, preset, tune) < 0 ? 1 : 0;
}

// Size, colour space, rate control mode and NAL format set here do not last, as X264EncLibSet
// overwrites them. A frame rate set here survives only if X264EncLibSet is given 0 for it.
int X264EncLibSetParameter(const char *name, const char *value) {
    return x264_param_parse(&x264_param, name, value);
}

// Works in order of dependency: frame rate, picture layout, then the time base and reference count
// derived from them, and last the encoder itself. An encoder from an earlier run must have been
// closed with X264EncLibExit, because the pointer is simply overwritten.
int X264EncLibSet(int width, int height, int colourSpace, int bitrateKbit, int keyIntervalMs,
                  int vbvBufferKbit, float framesPerSecond, int logLevel,
                  EncoderOutputCallback callback) {
    x264_param_t &param = x264_param;
    param.i_log_level = logLevel;
    logThreshold = logLevel;
    if (framesPerSecond != 0.0f) {
        uint32_t num = 0;
        uint32_t den = 1;
        FrameRateFraction(framesPerSecond, &num, &den);
        param.i_fps_num = num;
        param.i_fps_den = den;
    }
    if (keyIntervalMs != 0) {
        // Milliseconds become whole frames: 30 fps and 2000 ms give 60.
        param.i_keyint_max =
            static_cast<int>(framesPerSecond * 0.001f * static_cast<float>(keyIntervalMs));
    }
    if (bitrateKbit != 0) {
        param.rc.i_rc_method = X264_RC_ABR;
        param.rc.i_bitrate = bitrateKbit;
    } else {
        param.rc.i_rc_method = X264_RC_CRF;
        param.rc.f_rf_constant = 20.0f;
    }
    if (vbvBufferKbit != 0) {
        param.rc.i_vbv_buffer_size = vbvBufferKbit;
    }

    // The frame's description, as a raw source would give it.
    X264InputInfo info;
    info.colourSpace = colourSpace;
    info.width = width;
    info.height = height;
    info.fullRange = true;
    info.interlaced = param.b_interlaced != 0;
    info.topFieldFirst = param.b_tff != 0;
    // The ratio is passed on only with both parts set; otherwise it stays 0/0, which x264 takes as
    // unspecified.
    if (param.vui.i_sar_width > 0 && param.vui.i_sar_height > 0) {
        info.sarWidth = static_cast<uint32_t>(param.vui.i_sar_width);
        info.sarHeight = static_cast<uint32_t>(param.vui.i_sar_height);
    }
    info.fpsNum = param.i_fps_num;
    info.fpsDen = param.i_fps_den;
    // Must succeed before LibraryColourSpace and IsRgb are asked below, since both read what Open
    // stored.
    if (!cli_pic.Open(info)) {
        return -1;
    }
    ReduceFraction(&info.sarWidth, &info.sarHeight);
    ReduceFraction(&info.fpsNum, &info.fpsDen);

    param.i_width = width;
    param.i_height = height;
    param.i_csp = cli_pic.LibraryColourSpace();
    // -1 means that no range was chosen, so an explicit one from X264EncLibSetParameter is kept.
    if (param.vui.b_fullrange == -1) {
        param.vui.b_fullrange = info.fullRange || cli_pic.IsRgb();
    }
    param.i_fps_num = info.fpsNum;
    param.i_fps_den = info.fpsDen;
    // The time base is the inverse of the frame rate, so one tick is one frame: 51/2 fps gives
    // 2/51 s. X264EncLibEnc depends on this when it uses frame numbers as presentation times.
    param.i_timebase_num = info.fpsDen;
    param.i_timebase_den = info.fpsNum;
    param.vui.i_sar_width = static_cast<int>(info.sarWidth);
    param.vui.i_sar_height = static_cast<int>(info.sarHeight);
    param.b_vfr_input = 0;
    param.i_frame_total = 0;
    // Comes after the size is stored, since the macroblock count is taken from it.
    FitReferencesToLevel(param);

    // The sink: every frame through the callback, length-prefixed, with
    // SPS and PPS in front of every IDR frame.
    param.b_repeat_headers = 1;
    param.b_annexb = 0;
    outputCallback = callback;
    outputTimebaseNum = param.i_timebase_num;
    outputTimebaseDen = param.i_timebase_den;
    // A positive rate below 0.01 becomes 0/1 and so a time base of 1/0; it is turned away here,
    // ahead of the divisions below.
    if (outputTimebaseNum == 0 || outputTimebaseDen == 0) {
        x264_cli_log("x264", X264_LOG_ERROR, "can't set outfile param\n");
        cli_pic.Close();
        return -1;
    }

    counters = Counters();
    encoder = x264_encoder_open(&param);
    if (encoder == nullptr) {
        x264_cli_log("x264", X264_LOG_ERROR, "x264_encoder_open failed\n");
        cli_pic.Close();
        return -1;
    }
    // Reads back what the library made of the request, as it may adjust values; the tick check
    // below works on these.
    x264_encoder_parameters(encoder, &param);
    counters.startUs = NowUs();

    // With 51/2 fps and a time base of 2/51 this is 51 * 2 / 2 = 51, and 51 / 51 gives 1 tick per
    // frame. A quotient below the numerator would mean less than one tick per frame, too coarse to
    // tell neighbouring frames apart.
    const int64_t quotient =
        static_cast<int64_t>(param.i_timebase_den) * param.i_fps_den / param.i_timebase_num;
    if (quotient < param.i_fps_num && param.b_vfr_input == 0) {
        x264_cli_log("x264", X264_LOG_ERROR, "ticks_per_frame invalid: %lld\n",
                     static_cast<long long>(quotient / param.i_fps_num));
        x264_encoder_close(encoder);
        encoder = nullptr;
        cli_pic.Close();
        return -1;
    }
    counters.ticksPerFrame = std::max<int64_t>(1, quotient / param.i_fps_num);
    return 0;
}

int X264EncLibEnc(const uint8_t *frame, int64_t timestampUs) {
    if (encoder == nullptr) {
        return 1;
    }
    // Counted before the frame is checked, so a refused frame still uses up its number: if the
    // third is null, the times run 1, 2, 4.
    ++counters.framesRead;
    x264_picture_t picture;
    x264_picture_init(&picture);
    if (!cli_pic.LayOver(frame, &picture.img)) {
        counters.error = -1;
        return 1;
    }
    // Presentation times count frames on the 1/fps time base.
    picture.i_pts = counters.framesRead;
    if (picture.i_pts <= counters.largestPts) {
        picture.i_pts = counters.largestPts + counters.ticksPerFrame;
    }
    counters.secondLargestPts = counters.largestPts;
    counters.largestPts = picture.i_pts;
    // The capture time travels with its picture through the library's
    // frame threads and comes back on the output picture.
    picture.opaque = reinterpret_cast<void *>(static_cast<intptr_t>(timestampUs));

    x264_nal_t *nals = nullptr;
    int count = 0;
    x264_picture_t output;
    // The picture points into the caller's frame, which must stay in place until this call
    // returns; the library works on its own copy afterwards.
    const int bytes = x264_encoder_encode(encoder, &nals, &count, &picture, &output);
    if (bytes < 0) {
        x264_cli_log("x264", X264_LOG_ERROR, "x264_encoder_encode failed\n");
        counters.error = -1;
    } else {
        Deliver(nals, bytes, output);
    }
    return counters.error != 0 ? 1 : 0;
}

void X264EncLibExit() {
    if (encoder == nullptr) {
        return;
    }
    // A null picture asks for a held frame, and one call yields at most one, hence the loop. A
    // failed delivery sets the error and ends it as well.
    while (counters.error == 0 && x264_encoder_delayed_frames(encoder) > 0) {
        x264_nal_t *nals = nullptr;
        int count = 0;
        x264_picture_t output;
        const int bytes = x264_encoder_encode(encoder, &nals, &count, nullptr, &output);
        if (bytes < 0) {
            x264_cli_log("x264", X264_LOG_ERROR, "x264_encoder_encode failed\n");
            counters.error = -1;
            break;
        }
        Deliver(nals, bytes, output);
    }

    // The stream's duration in seconds, for the bit rate.
    double duration;
    // The last time plus one more step, so that the last frame has a length too. Without an error,
    // times up to 100 give 2 * 100 - 99 = 101 ticks, 4.04 s at 25 fps. After an error some frames
    // read may not have come out, so the decoding times of the output count instead: first -2,
    // previous 95 and last 96 give 99 ticks.
    if (counters.framesOutput > 1) {
        const int64_t ticks = counters.error != 0
                                  ? 2 * counters.lastDts - counters.previousDts - counters.firstDts
                                  : 2 * counters.largestPts - counters.secondLargestPts;
        duration = static_cast<double>(ticks) * outputTimebaseNum / outputTimebaseDen;
    } else {
        // A single frame offers no step to measure, so its length comes from the frame rate.
        duration = static_cast<double>(x264_param.i_fps_den) / x264_param.i_fps_num;
    }
    // Taken after the held frames are encoded but before closing, so the speed covers the encoding
    // alone.
    counters.endUs = NowUs();
    x264_encoder_close(encoder);
    encoder = nullptr;
    outputCallback = nullptr;
    if (counters.framesOutput > 0) {
        const double seconds = static_cast<double>(counters.endUs - counters.startUs) / 1e6;
        // The speed uses elapsed time, the bit rate the stream's own duration: 500000 bytes over 4
        // s are 500000 * 8 / 1000 / 4 = 1000 kb/s.
        x264_cli_log(
            "x264", X264_LOG_WARNING, "encoded %d frames in %.6f s, %.2f fps, %.2f kb/s\n",
            counters.framesOutput, seconds, seconds > 0 ? counters.framesOutput / seconds : 0.0,
            duration > 0 ? static_cast<double>(counters.bytesOutput) * 8 / 1000 / duration : 0.0);
    }
    cli_pic.Close();
}
