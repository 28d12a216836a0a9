/*
 * Gives the tests an engine whose network is a list in memory. HeadlessConfig installs CaptureSend
 * as the send callback, so each datagram is copied into SentPackets, and L16Payload turns such a
 * packet back into samples. The list is shared by the whole process, so a test clears it before
 * the step it wants to observe.
 */
#include "tests/engine/core/EngineCoreTestKit.h"

#include "engine/base/EngineTypes.h"
#include "engine/core/livelib.h"

#include <cmath>
#include <thread>

namespace coretest {

std::vector<std::vector<uint8_t>> &SentPackets() {
    static std::vector<std::vector<uint8_t>> packets;
    return packets;
}

int CaptureSend(const unsigned char *data, int length) {
    SentPackets().emplace_back(data, data + length);
    return length;
}

initlive HeadlessConfig(int protocol) {
    initlive c{};
    c.protocol = protocol;
    c.encoder = EncoderL16;
    c.bitrate = 705600;
    c.netrate = 48000;
    c.channels = 1;
    c.jitter = 100;
    c.audiorate = 48000;
    c.outrate = 48000;
    c.inputmode = 0;
    c.outchannels = 2;
    c.blockms = 20;
    c.sendfunc = CaptureSend;
    c.levelrelease = 300;
    c.password = "secret";
    c.user = "reporter";
    c.server = "127.0.0.1:5004";
    c.sendport = 5004;
    return c;
}

std::vector<int16_t> L16Payload(const std::vector<uint8_t> &p) {
    if (p.size() < 12 || (p[0] >> 6) != 2) {
        return {};
    }
    size_t at = 12 + 4 * (p[0] & 0x0F);
    if ((p[0] & 0x10) != 0 && p.size() >= at + 4) {
        // The extension length counts 32-bit words after its own 4-byte header: a length of 1
        // skips 8 bytes.
        at += 4 + 4 * ((p[at + 2] << 8) | p[at + 3]);
    }
    std::vector<int16_t> samples;
    for (; at + 1 < p.size(); at += 2) {
        samples.push_back(static_cast<int16_t>((p[at] << 8) | p[at + 1]));
    }
    return samples;
}

int32_t Sine(double amplitude, double frequencyHz, int rateHz, long index) {
    const double v = amplitude * std::sin(2 * M_PI * frequencyHz * index / rateHz);
    // The 16-bit value sits in the upper half: a peak at amplitude 0.25 is 8192 * 65536.
    return static_cast<int32_t>(std::lround(v * 32767)) * 65536;
}

bool PollStatusFor(livelib &engine, int event, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        const char *text = nullptr;
        const int word = engine.GetStatus(&text, nullptr);
        // -1 means no status and is ruled out first, as its low half would read as event -1.
        if (word != -1 && static_cast<int16_t>(word & 0xFFFF) == event) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

} // namespace coretest
