#include "platform/audio/ChannelAdapter.h"

#include <algorithm>
#include <cstring>

namespace orviaudio {

void ChannelAdapter::configure(int deviceChannels, int clientChannels, int maxFrames) {
    deviceChannels_ = deviceChannels;
    clientChannels_ = clientChannels;
    maxFrames_ = std::max(1, maxFrames);
    client_.assign(static_cast<size_t>(maxFrames_) * static_cast<size_t>(clientChannels_), 0);
}

void ChannelAdapter::deliverInput(StreamHandler *handler, const int32_t *device, int frames) {
    if (deviceChannels_ == clientChannels_) {
        handler->onInput(device, frames);
        return;
    }
    const int common = std::min(deviceChannels_, clientChannels_);
    // A device block longer than configured goes over in pieces.
    for (int done = 0; done < frames;) {
        const int n = std::min(frames - done, maxFrames_);
        int32_t *out = client_.data();
        const int32_t *in = device + static_cast<size_t>(done) * deviceChannels_;
        for (int f = 0; f < n; ++f) {
            int c = 0;
            for (; c < common; ++c) {
                out[c] = in[c];
            }
            for (; c < clientChannels_; ++c) {
                out[c] = 0;
            }
            out += clientChannels_;
            in += deviceChannels_;
        }
        handler->onInput(client_.data(), n);
        done += n;
    }
}

void ChannelAdapter::fetchOutput(StreamHandler *handler, int32_t *device, int frames) {
    if (deviceChannels_ == clientChannels_) {
        std::memset(device, 0, sizeof(int32_t) * static_cast<size_t>(frames) * deviceChannels_);
        handler->onOutput(device, frames);
        return;
    }
    const int common = std::min(deviceChannels_, clientChannels_);
    for (int done = 0; done < frames;) {
        const int n = std::min(frames - done, maxFrames_);
        std::memset(client_.data(), 0, sizeof(int32_t) * static_cast<size_t>(n) * clientChannels_);
        handler->onOutput(client_.data(), n);
        const int32_t *in = client_.data();
        int32_t *out = device + static_cast<size_t>(done) * deviceChannels_;
        for (int f = 0; f < n; ++f) {
            int c = 0;
            for (; c < common; ++c) {
                out[c] = in[c];
            }
            for (; c < deviceChannels_; ++c) {
                out[c] = 0;
            }
            out += deviceChannels_;
            in += clientChannels_;
        }
        done += n;
    }
}

} // namespace orviaudio
