// Carries blocks between a device opened with fewer channels than the client
// format and the client: missing input channels become silence, extra output
// channels are dropped. With equal counts the blocks pass through uncopied.
#pragma once

#include "platform/audio/AudioDevice.h"

#include <cstdint>
#include <vector>

namespace orviaudio {

// Threads: configure on the opening thread before the stream starts; the two
// transfer calls on the stream's thread only.
class ChannelAdapter {
  public:
    // Allocates the client block for maxFrames; the only allocation.
    void configure(int deviceChannels, int clientChannels, int maxFrames);

    void deliverInput(StreamHandler *handler, const int32_t *device, int frames);
    // Hands the client a zeroed block and writes the device block completely.
    void fetchOutput(StreamHandler *handler, int32_t *device, int frames);

    int deviceChannels() const { return deviceChannels_; }
    int clientChannels() const { return clientChannels_; }

  private:
    int deviceChannels_ = 0;
    int clientChannels_ = 0;
    int maxFrames_ = 0;
    std::vector<int32_t> client_;
};

} // namespace orviaudio
