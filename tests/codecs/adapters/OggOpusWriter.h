// Writes Opus packets as an Ogg Opus file (RFC 7845), one packet per page,
// so that ffmpeg can decode what our encoder made.
#pragma once

#include <string>
#include <vector>

namespace adaptertest {

bool WriteOggOpus(const std::string &path, int channels, int preSkip,
                  const std::vector<std::vector<unsigned char>> &packets, int samplesPerPacket);

} // namespace adaptertest
