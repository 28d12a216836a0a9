/*
 * Records the sender's datagrams in memory and replaces the codecs with fakes whose output is
 * predictable. SetUp registers the fake factories and then creates the sender; Start runs Init on
 * the fixture's config, and Feed or FeedTone pushes blocks through ReceiveAudio. Packets leave
 * through CaptureSend into a shared list, which Packets() parses for the tests. The list and the
 * send hook share one mutex, while fakeLog, which both steers the fakes and records their input,
 * has no lock.
 */
#include "tests/engine/send/SenderTestKit.h"

#include "engine/base/EngineTypes.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

namespace sendertest {

namespace {

std::mutex captureMutex;
std::vector<Datagram> captured;
std::function<void()> sendHook;

// Tests set values such as opusResult or mp2FrameBytes here before encoding and read back what the
// fakes were given.
FakeLog fakeLog;

// Writes `count` bytes of `value` over the start of a sample buffer.
void Fill(void *buffer, int count, uint8_t value) { std::memset(buffer, value, count); }

class FakeLayer2 : public SenderLayer2Encoder {
  public:
    void MPegInit(Output output, void *context, int samplingRateIndex, int bitRateIndex,
                  int stereo) override {
        output_ = output;
        context_ = context;
        fakeLog.mp2SamplingIndex = samplingRateIndex;
        fakeLog.mp2BitrateIndex = bitRateIndex;
        fakeLog.mp2Stereo = stereo;
        // Drops a frame still held from before. The frame counter is left alone, so numbering
        // continues when the same object is initialised again.
        pending_ = false;
    }
    // One frame behind, as the real encoder: the frame of the previous call
    // goes out; its bytes start 0xFF 0xFD and then count the frames.
    int MPegConvert() override {
        // The held frame goes out before the new one is noted, so the first call emits nothing and
        // the second emits frame 0.
        if (pending_) {
            Emit();
        }
        ++fakeLog.mp2Converts;
        fakeLog.mp2LastLeft.assign(in_[0], in_[0] + 1152);
        fakeLog.mp2LastRight.assign(in_[1], in_[1] + 1152);
        pending_ = true;
        // The size is returned in bits, and also on the first call, which has emitted nothing yet.
        return fakeLog.mp2FrameBytes * 8;
    }
    void MPegExit() override {
        if (pending_) {
            Emit(); // the flush; the sender drops it
        }
        pending_ = false;
    }
    // The caller writes its samples straight into this buffer, 1152 per channel, and must do so
    // before MPegConvert.
    int16_t *InputBuffer(int channel) override { return in_[channel]; }

  private:
    // The frame is a local vector, so its bytes are valid only during the callback. mp2FrameBytes
    // must be at least 3, and the counter byte wraps after 255.
    void Emit() {
        std::vector<unsigned char> frame(static_cast<size_t>(fakeLog.mp2FrameBytes), 0);
        frame[0] = 0xFF;
        frame[1] = 0xFD;
        frame[2] = static_cast<unsigned char>(frames_++);
        output_(context_, frame.data(), static_cast<int>(frame.size()));
    }

    Output output_ = nullptr;
    void *context_ = nullptr;
    bool pending_ = false;
    int frames_ = 0;
    int16_t in_[2][1152] = {};
};

class FakeAac : public SenderAacEncoder {
  public:
    int FdkAACEncLibInit(int rateHz, int type, int channels, int bitrate, int frameLength,
                         int raw) override {
        fakeLog.aacRate = rateHz;
        fakeLog.aacType = type;
        fakeLog.aacChannels = channels;
        fakeLog.aacBitrate = bitrate;
        fakeLog.aacFrameLength = frameLength;
        fakeLog.aacRaw = raw;
        // Returning a value from the log lets a test make the initialisation fail.
        return fakeLog.aacInitResult;
    }
    int FdkAACEncLibEnc(const int16_t *samples, int count, unsigned char *out) override {
        fakeLog.aacLastCount = count;
        fakeLog.aacLastInput.assign(samples, samples + count);
        for (int i = 0; i < fakeLog.aacFrameBytes; ++i) {
            // Byte i is i plus the frame number, modulo 256: frame 0 starts 0, 1, 2 and frame 1
            // starts 1, 2, 3, so frames can be told apart.
            out[i] = static_cast<unsigned char>(i + frames_);
        }
        ++frames_;
        return fakeLog.aacFrameBytes;
    }
    // Hands out a pointer into fakeLog, valid until that vector is changed or the log is reset.
    int FdkAACEncGetASC(const unsigned char **asc) override {
        *asc = fakeLog.aacAsc.data();
        return static_cast<int>(fakeLog.aacAsc.size());
    }
    int FdkAACEncLibExit() override { return 0; }

  private:
    int frames_ = 0;
};

class FakeOpus : public SenderOpusEncoder {
  public:
    void OpusInit(int rateHz, int bitrate, int channels, int flags) override {
        fakeLog.opusRate = rateHz;
        fakeLog.opusBitrate = bitrate;
        fakeLog.opusChannels = channels;
        fakeLog.opusFlags = flags;
    }
    // Encodes in place: the input is examined first, then overwritten. The first output byte is
    // bits 16 to 23 of the first sample, so input 0x00050000 gives 5; the second is 1 if the
    // samples are all equal, which shows that no differing blocks were mixed. A success needs
    // opusResult of at least 2, and zero or less leaves the buffer untouched.
    int OpusEncode(int32_t *samples, int samplesPerChannel, int channels) override {
        if (fakeLog.opusResult <= 0) {
            return fakeLog.opusResult;
        }
        bool whole = true;
        for (int i = 1; i < samplesPerChannel * channels; ++i) {
            whole = whole && samples[i] == samples[0];
        }
        const uint8_t number = static_cast<uint8_t>(samples[0] >> 16);
        auto *out = reinterpret_cast<uint8_t *>(samples);
        Fill(out, fakeLog.opusResult, 0);
        out[0] = number;
        out[1] = whole ? 1 : 0;
        return fakeLog.opusResult;
    }
    void OpusExit() override {}
};

class FakeG711 : public SenderG711Encoder {
  public:
    int G711Encode(int law, int32_t *samples, int count) override {
        // Six input samples make one byte, as from 48 kHz down to 8 kHz: 960 samples give 160
        // bytes, written over the input.
        Fill(samples, count / 6, law == 0 ? 0xD5 : 0xFF);
        return count / 6;
    }
};

class FakeG722 : public SenderG722Encoder {
  public:
    int G722Encode(int32_t *samples, int count) override {
        Fill(samples, count / 6, 0x22);
        return count / 6;
    }
};

class FakeVada : public SenderVadaEncoder {
  public:
    explicit FakeVada(int channels) : channels_(channels) {}
    int VADAEncode(int16_t *samples, int count) override {
        // Recorded before Fill, which writes the output over the same buffer.
        fakeLog.vadaLastInput.assign(samples, samples + count);
        // Counts whole groups of 32 samples per channel and drops a remainder. Mono 512 gives 16 *
        // 21 = 336 bytes; stereo 256 gives 4 * 41 = 164.
        const int bytes = count / (32 * channels_) * (channels_ == 2 ? 41 : 21);
        Fill(samples, bytes, 0xAA);
        return bytes;
    }
    int VADA24Encode(int32_t *samples, int count) override {
        const int bytes = count / (32 * channels_) * (channels_ == 2 ? 45 : 23);
        Fill(samples, bytes, 0xBB);
        return bytes;
    }
    int VADASpchEncode(int16_t *samples, int count) override {
        fakeLog.vadaSpeechLastInput.assign(samples, samples + count);
        // The division comes first, so only whole groups of 96 count: 960 samples give 640 bytes.
        const int bytes = count / 96 * 64;
        Fill(samples, bytes, 0xCC);
        return bytes;
    }

  private:
    int channels_;
};

} // namespace

// The hook is copied under the lock but runs outside it, so it may block or call Captured()
// without a deadlock. The packet is stored after the hook returns, so the hook does not yet see it
// in the list.
int CaptureSend(const unsigned char *data, int length) {
    std::function<void()> hook;
    {
        std::lock_guard<std::mutex> lock(captureMutex);
        hook = sendHook;
    }
    if (hook) {
        hook();
    }
    std::lock_guard<std::mutex> lock(captureMutex);
    captured.emplace_back(data, data + length);
    return length;
}

void ClearCaptured() {
    std::lock_guard<std::mutex> lock(captureMutex);
    captured.clear();
}

// Returns a copy, so a test can walk it while more packets arrive.
std::vector<Datagram> Captured() {
    std::lock_guard<std::mutex> lock(captureMutex);
    return captured;
}

size_t CapturedCount() {
    std::lock_guard<std::mutex> lock(captureMutex);
    return captured.size();
}

void SetSendHook(std::function<void()> hook) {
    std::lock_guard<std::mutex> lock(captureMutex);
    sendHook = std::move(hook);
}

// Fewer than 12 bytes give a default Rtp. The header is taken as the fixed 12 bytes plus an
// optional extension, whose length field counts 32-bit words: a quality report has length 1, so
// its payload starts at 16 + 4 = 20.
Rtp ParseRtp(const Datagram &d) {
    Rtp r;
    if (d.size() < 12) {
        return r;
    }
    r.extension = (d[0] & 0x10) != 0;
    r.marker = (d[1] & 0x80) != 0;
    r.payloadType = d[1] & 0x7F;
    r.sequence = (d[2] << 8) | d[3];
    r.timestamp = (uint32_t(d[4]) << 24) | (d[5] << 16) | (d[6] << 8) | d[7];
    r.ssrcWire = (uint32_t(d[8]) << 24) | (d[9] << 16) | (d[10] << 8) | d[11];
    size_t offset = 12;
    if (r.extension && d.size() >= 16) {
        r.profile = (d[12] << 8) | d[13];
        const size_t words = (d[14] << 8) | d[15];
        // Clamped so that a length field larger than the datagram cannot read past its end.
        const size_t end = std::min(d.size(), 16 + 4 * words);
        r.extension_data.assign(d.begin() + 16, d.begin() + static_cast<long>(end));
        offset = end;
    }
    r.payload.assign(d.begin() + static_cast<long>(offset), d.end());
    return r;
}

// Starts from a zeroed struct, so what is not set here, such as displayname, is null or 0. Tests
// change fields on the returned copy before Start.
initlive MakeConfig(int encoder, int protocol, int channels, int netrateHz, int audiorateHz) {
    initlive c{};
    c.encoder = encoder;
    c.protocol = protocol;
    c.channels = channels;
    c.netrate = netrateHz;
    c.audiorate = audiorateHz;
    c.outrate = 48000;
    c.bitrate = 64000;
    c.inputmode = 0;
    c.outchannels = 2;
    c.blockms = 20;
    c.oemtype = 31;
    c.password = "secret";
    c.server = "studio.example";
    c.sendfunc = &CaptureSend;
    c.state = 1;
    return c;
}

std::vector<int32_t> ConstantFrame(int frames, int channels, int32_t value) {
    return std::vector<int32_t>(static_cast<size_t>(frames) * channels, value);
}

std::vector<int32_t> ToneBlock(long start, int frames, int channels, int deviceRateHz,
                               double toneHz) {
    std::vector<int32_t> block(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        // Time comes from the sample's position in the whole tone, not in the block, so the phase
        // runs on across block borders without a click.
        const double t = static_cast<double>(start + i) / deviceRateHz;
        const auto v = static_cast<int32_t>(0.5 * 2147483647.0 * std::sin(2 * M_PI * toneHz * t));
        for (int c = 0; c < channels; ++c) {
            block[static_cast<size_t>(i) * channels + c] = v;
        }
    }
    return block;
}

void FeedTone(livemic &sender, const initlive &config, int deviceRateHz, double toneHz,
              double seconds, double pace, const std::function<void()> &afterBlock) {
    const int frames = config.framesize;
    // Rounds down to whole blocks: 2 s at 48 kHz in blocks of 512 is 187.5, so 187 are sent.
    const int blocks = static_cast<int>(seconds * deviceRateHz / frames);
    // A pace of 1 is real time and 2 twice as fast; 0 sends without waiting. At pace 1, 512
    // samples at 48 kHz last about 10.67 ms.
    const auto blockTime = std::chrono::nanoseconds(
        pace > 0 ? static_cast<int64_t>(1e9 * frames / deviceRateHz / pace) : 0);
    auto next = std::chrono::steady_clock::now();
    for (int b = 0; b < blocks; ++b) {
        std::vector<int32_t> block =
            ToneBlock(static_cast<long>(b) * frames, frames, config.channels, deviceRateHz, toneHz);
        sender.ReceiveAudio(block.data());
        if (afterBlock) {
            afterBlock();
        }
        if (pace > 0) {
            // The deadline advances from the previous deadline and not from now, so time spent in
            // the sender does not add up to a drift.
            next += blockTime;
            std::this_thread::sleep_until(next);
        }
    }
}

FakeLog &Fakes() { return fakeLog; }

std::unique_ptr<SenderLayer2Encoder> NewLayer2() { return std::make_unique<FakeLayer2>(); }
std::unique_ptr<SenderAacEncoder> NewAac() { return std::make_unique<FakeAac>(); }
std::unique_ptr<SenderOpusEncoder> NewOpus() { return std::make_unique<FakeOpus>(); }
std::unique_ptr<SenderG711Encoder> NewG711(int law) {
    fakeLog.g711Law = law;
    return std::make_unique<FakeG711>();
}
std::unique_ptr<SenderG722Encoder> NewG722() { return std::make_unique<FakeG722>(); }
std::unique_ptr<SenderVadaEncoder> NewVada(int channels, int bits) {
    fakeLog.vadaChannels = channels;
    fakeLog.vadaBits = bits;
    return std::make_unique<FakeVada>(channels);
}
std::unique_ptr<SenderVadaEncoder> NewVadaSpeech() {
    fakeLog.vadaChannels = 1;
    fakeLog.vadaBits = 16;
    return std::make_unique<FakeVada>(1);
}

// With reset false the current log is kept, so a test can switch off a codec flag and install
// again. A flag that is off registers nullptr, and the sender then has no factory for that codec.
void InstallFakes(bool reset) {
    if (reset) {
        fakeLog = FakeLog{};
    }
    RegisterLayer2Encoder(fakeLog.layer2 ? &NewLayer2 : nullptr);
    RegisterAacEncoder(fakeLog.aac ? &NewAac : nullptr);
    RegisterOpusEncoder(fakeLog.opus ? &NewOpus : nullptr);
    RegisterG711Encoder(fakeLog.g711 ? &NewG711 : nullptr);
    RegisterG722Encoder(fakeLog.g722 ? &NewG722 : nullptr);
    RegisterVadaEncoder(fakeLog.vada ? VadaEncoderFactories{&NewVada, &NewVadaSpeech}
                                     : VadaEncoderFactories{nullptr, nullptr});
}

void RemoveFakes() {
    RegisterLayer2Encoder(nullptr);
    RegisterAacEncoder(nullptr);
    RegisterOpusEncoder(nullptr);
    RegisterG711Encoder(nullptr);
    RegisterG722Encoder(nullptr);
    RegisterVadaEncoder({nullptr, nullptr});
}

void SenderFixture::SetUp() {
    ClearCaptured();
    SetSendHook(nullptr);
    InstallFakes();
    sender = std::make_unique<livemic>();
}

void SenderFixture::TearDown() {
    // Exit runs while the fakes and the capture are still in place, because it may flush an
    // encoder; the final ClearCaptured discards what that sent.
    sender->Exit();
    sender.reset();
    RemoveFakes();
    SetSendHook(nullptr);
    ClearCaptured();
}

// Init gets a pointer to the member copy and writes the rate and frame size it settled on into it,
// which Feed and the tests read afterwards. A failed ASSERT here leaves Start but not the calling
// test.
void SenderFixture::Start(const initlive &c) {
    config = c;
    ASSERT_EQ(sender->Init(&config), 0);
}

// Needs a successful Start, since the block size comes from config. The buffer is built anew for
// each block, so changes the sender makes to it do not reach the next one.
int SenderFixture::Feed(int blocks, int32_t value) {
    int total = 0;
    for (int i = 0; i < blocks; ++i) {
        std::vector<int32_t> frame = ConstantFrame(config.framesize, config.channels, value);
        total += sender->ReceiveAudio(frame.data());
    }
    return total;
}

std::vector<Rtp> SenderFixture::Packets() const {
    std::vector<Rtp> out;
    for (const Datagram &d : Captured()) {
        out.push_back(ParseRtp(d));
    }
    return out;
}

} // namespace sendertest
