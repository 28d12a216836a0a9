#pragma once

#include "tests/support/PeerProcess.h"

#include <chrono>
#include <string>

namespace testsupport {

// The text of an SDP file for one RTP audio stream to 127.0.0.1:port:
// `formats` are the payload types of the m= line, `attributes` follow it
// (each line ended by "\r\n").
std::string AudioSdp(int port, const std::string &formats, const std::string &attributes = "");

// True once some socket is bound to the UDP port on this machine.
bool UdpPortBound(int port);

// ffmpeg receiving the RTP stream an SDP file describes and writing it to a
// 16-bit WAV file. It ends by itself 1 s after the last packet, with the
// file complete (a signal would not reach it while it waits for data), and
// prints one line that says so ("Connection timed out").
class FfmpegRtpReceiver {
  public:
    FfmpegRtpReceiver(const std::string &sdpPath, int port, const std::string &wavPath);

    // Starts ffmpeg and waits until it listens on the port.
    bool Start(std::string *error);
    // Waits for ffmpeg to end; its exit code (-1 when it had to be killed).
    int Finish(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    std::string Log() const { return ffmpeg_.Log(); }

  private:
    int port_;
    PeerProcess ffmpeg_;
};

} // namespace testsupport
