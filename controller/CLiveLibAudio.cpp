// The controller's audio entry points (audio input and output threads) and
// the meter readings (GUI thread).
#include "controller/CLiveLib.h"

#include "engine/base/EngineOptions.h"
#include "engine/base/EngineTypes.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>

namespace {

constexpr int kSampleBytes = 4;
constexpr int kBottomLevel = 79; // meter position with nothing to show
constexpr int kCursorLagMs = 20; // the editor's cursor runs this far behind
constexpr int kCameraLeadRateHz = 48000; // the transmit delay counts samples at this rate

long long TimeOfDayMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Bytes of one output block as the block length allows.
int OutputLimitBytes(const initlive &config, int outChannels) {
    if (config.blockms == 0) {
        return -1;
    }
    const long long limit =
        static_cast<long long>(outChannels) * config.blockms * config.outrate * kSampleBytes / 1000;
    return static_cast<int>(std::clamp<long long>(limit, 0, 1 << 30));
}

} // namespace

int CLiveLib::AudioInputBuffer(int *buff, int size) { return AudioInputBuffer(buff, size, 0); }

int CLiveLib::AudioInputBuffer(int *buff, int size, qlonglong /*timestamp*/) {
    const bool monoIn = inputChannels == 1;
    const int samplesPerFrame = monoIn ? 1 : 2;
    const int frames = size > 0 ? size / (kSampleBytes * samplesPerFrame) : 0;

    // The output thread passes the gate at the same time; only a
    // reconfiguration keeps this block out.
    EngineGatePass gate(engineGate_);
    if (!gate.Entered()) {
        // The engine is being changed: it gets nothing, and a running
        // recording gets silence of the same length so it keeps time.
        if (!AudioIsOn) {
            return 0;
        }
        inputBlocksKeptOut.fetch_add(1, std::memory_order_relaxed);
        if (recording && recordWriter != nullptr) {
            for (int done = 0; done < frames;) {
                const int n = std::min(kEngineMaxBlockFrames, frames - done);
                std::fill_n(zeroRecord_.data(), n * 2, 0);
                RecordBlock(zeroRecord_.data(), n);
                done += n;
            }
        }
        return size;
    }
    if (engine == nullptr) {
        return size;
    }
    if (!AudioIsOn) {
        return 0;
    }
    FollowCameraLead();
    // The staging buffer holds 8192 stereo frames; a longer block goes to
    // the engine in pieces of that size.
    for (int done = 0; done < frames;) {
        const int n = std::min(kEngineMaxBlockFrames, frames - done);
        InputPiece(buff + static_cast<size_t>(done) * samplesPerFrame, n, monoIn);
        done += n;
    }
    return size;
}

void CLiveLib::FollowCameraLead() {
    const long long now = TimeOfDayMs();
    const long long lastFrameMs = lastVideoFrameTime;
    if (now == 0 || lastFrameMs <= 0) {
        return;
    }
    const long long leadUs = (lastFrameMs - now) * 1000;
    if (leadUs <= 0) {
        videoLead = 0;
        return;
    }
    if (videoLead == 0) {
        videoLead = leadUs;
        const long long delay = (lastFrameMs - now) * kCameraLeadRateHz / 1000;
        // The engine ignores a delay beyond its range; the clamp only keeps
        // an absurd clock difference from wrapping into a valid one.
        engine->setOption(OptionTransmitDelay,
                          static_cast<int>(std::min<long long>(delay, INT_MAX)));
    } else {
        videoLead += (leadUs - videoLead) / 10;
    }
}

void CLiveLib::InputPiece(const int32_t *samples, int frames, bool monoIn) {
    int32_t *staging = buff1632.data();
    const int count = monoIn ? frames : frames * 2;
    if (micOn) {
        std::memcpy(staging, samples, sizeof(int32_t) * static_cast<size_t>(count));
    } else {
        // The engine still runs, on silence: the return mix goes on.
        std::fill_n(staging, count, 0);
    }
    if (monoIn) {
        // In place, from the last sample back, so nothing is overwritten
        // before it is read.
        for (int i = frames - 1; i >= 0; --i) {
            const int32_t v = staging[i];
            staging[2 * i] = v;
            staging[2 * i + 1] = v;
        }
    }
    const bool send = callState >= CallStreaming && (micOn || playing || listening || receiveOnly);
    int32_t *recordBlock = engine->ASIOAudioIn(staging, frames, send);
    if (recording && recordWriter != nullptr && recordBlock != nullptr) {
        RecordBlock(recordBlock, frames);
    }
}

void CLiveLib::RecordBlock(int32_t *block, int frames) {
    RecordWriter *writer = recordWriter;
    CountRecorded(frames);
    if (writer->Channels() == 1) {
        for (int i = 0; i < frames; ++i) {
            block[i] = block[2 * i];
        }
    }
    writer->newdata(block, frames);
}

void CLiveLib::CountRecorded(int frames) {
    const long long total = recordedSamples += frames;
    const int rateHz = recordWriter->SampleRate();
    if (rateHz <= 0) {
        return;
    }
    const long long t = total / rateHz;
    recordMinutes = static_cast<int>(t / 60);
    recordSeconds = static_cast<int>(t % 60); // shown by the hand-over timer
}

int CLiveLib::AudioOutputBuffer(int *buff, int size) {
    if (size <= 0) {
        return 0;
    }
    EngineGatePass gate(engineGate_);
    if (!gate.Entered()) {
        // The engine is being changed: silence, which counts as produced,
        // in the format last seen.
        if (!AudioIsOn) {
            return 0;
        }
        outputBlocksKeptOut.fetch_add(1, std::memory_order_relaxed);
        int bytes = size;
        if (outLimitBytesSeen_ >= 0) {
            bytes = std::min(bytes, outLimitBytesSeen_);
        }
        const int produced = bytes / (outChannelsSeen_ * kSampleBytes) * outChannelsSeen_;
        std::fill_n(buff, produced, 0);
        return produced * kSampleBytes;
    }
    if (engine == nullptr || !AudioIsOn) {
        return 0;
    }
    const int outChannels = config.outchannels;
    if (outChannels < 1) {
        return 0;
    }
    const int limit = OutputLimitBytes(config, outChannels);
    outChannelsSeen_ = outChannels;
    outLimitBytesSeen_ = limit;
    const int bytes = limit >= 0 ? std::min(size, limit) : size;
    const int frames = bytes / outChannels / kSampleBytes;
    for (int done = 0; done < frames;) {
        const int n = std::min(kEngineMaxBlockFrames, frames - done);
        engine->ASIOAudioOut(buff + static_cast<size_t>(done) * outChannels, n);
        done += n;
    }
    if (outChannels == 2 && frames >= 1) {
        const int mono = monoOutput;
        if (mono == 1 || mono == 2) {
            const int silent = mono == 1 ? 1 : 0; // left only: the right goes quiet
            for (int i = 0; i < frames; ++i) {
                buff[2 * i + silent] = 0;
            }
        }
    }
    if (playing) {
        CountPlayed(frames);
    }
    return frames * outChannels * kSampleBytes;
}

void CLiveLib::CountPlayed(int frames) {
    const long long rateHz = playRateHz;
    if (rateHz <= 0 || config.outrate <= 0) {
        return;
    }
    const auto consumed = static_cast<long long>(static_cast<unsigned long long>(frames) *
                                                 static_cast<unsigned long long>(rateHz) /
                                                 static_cast<unsigned long long>(config.outrate));
    const long long previousPlayed = playedSamples;
    const long long previousRemaining = remainingSamples;
    long long played = previousPlayed + consumed;
    long long remaining = previousRemaining;
    if (remaining > 0) {
        remaining -= consumed;
        if (remaining < 0) {
            played = previousPlayed + previousRemaining;
            remaining = 0;
        }
    }
    playedSamples = played;
    remainingSamples = remaining;

    // The time shown counts the partial second as a whole one.
    const long long s = remaining / rateHz + 1;
    playMinutes = static_cast<int>(s / 60);
    playSeconds = static_cast<int>(s % 60);

    // The editor's cursor, once it is past the lag behind the play start;
    // the hand-over timer shows the latest position.
    const long long ms = played * 1000 / rateHz;
    if (ms > kCursorLagMs && played - kCursorLagMs * rateHz / 1000 > playStartSample) {
        playCursorMs_ = static_cast<int>(ms - kCursorLagMs);
    }
}

void CLiveLib::PostAudioEvents() {
    const int recordShown = recordSeconds;
    if (recordShown != recordSecondsShown_) {
        recordSecondsShown_ = recordShown;
        emit redrawRecord();
    }
    const int playShown = playSeconds;
    if (playShown != playSecondsShown_) {
        playSecondsShown_ = playShown;
        emit redrawPlay();
    }
    const int cursorMs = playCursorMs_;
    if (cursorMs >= 0 && cursorMs != cursorShownMs_) {
        cursorShownMs_ = cursorMs;
        emit newPlayingSample(cursorMs);
    }
}

int CLiveLib::GetLevels(int *left, int *right) {
    for (int i = 0; i < 4; ++i) {
        left[i] = kBottomLevel;
        right[i] = kBottomLevel;
    }
    if (engine == nullptr) {
        return 0;
    }
    if (!(config.protocol == ProtocolSIP && callState <= CallListening)) {
        int hold[2] = {kBottomLevel, kBottomLevel};
        int current[2] = {kBottomLevel, kBottomLevel};
        engine->GetNetLevel(hold, current);
        left[0] = current[0];
        right[0] = current[1];
        left[2] = hold[0];
        right[2] = hold[1];
    }
    if (micOn || playing) {
        int hold[2] = {kBottomLevel, kBottomLevel};
        int current[2] = {kBottomLevel, kBottomLevel};
        engine->GetMicLevel(hold, current, 0);
        left[1] = current[0];
        right[1] = current[1];
        left[3] = hold[0];
        right[3] = hold[1];
    }
    return 0;
}

void CLiveLib::GetConnectionQuality(ConnectionQuality *far, ConnectionQuality *local) {
    if (engine == nullptr || !showQuality) {
        far->jitterratio = -1;
        local->jitterratio = -1;
        far->errors = 0;
        local->errors = 0;
        return;
    }
    if (config.protocol == ProtocolSIP && callState <= CallListening) {
        far->jitterratio = -1;
        local->jitterratio = -1;
        local->duplicates = 0;
        return;
    }
    engine->GetConnectionQuality(far, local);

    // Three lines: send mode, the "SC" mark, receive mode.
    char text[sizeof(statusText)] = {};
    text[0] = config.channels == 2 ? 'S' : 'M';
    text[1] = '\n';
    text[2] = local->duplicates != 0 ? 'S' : ' ';
    text[3] = local->duplicates != 0 ? 'C' : ' ';
    text[4] = '\n';
    text[5] = config.reqchannels == 2 ? 'S' : 'M';
    const bool changed =
        text[0] != statusText[0] || text[2] != statusText[2] || text[5] != statusText[5];
    std::memcpy(statusText, text, sizeof(statusText));
    if (changed) {
        emit UpdateStatusLabel(QString::fromLatin1(statusText));
    }
}
