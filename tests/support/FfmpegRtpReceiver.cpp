#include "tests/support/FfmpegRtpReceiver.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace testsupport {

std::string AudioSdp(int port, const std::string &formats, const std::string &attributes) {
    return "v=0\r\no=- 0 0 IN IP4 127.0.0.1\r\ns=orvi test\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
           "m=audio " +
           std::to_string(port) + " RTP/AVP " + formats + "\r\n" + attributes;
}

bool UdpPortBound(int port) {
    char wanted[8];
    std::snprintf(wanted, sizeof wanted, ":%04X", port);
    for (const char *table : {"/proc/net/udp", "/proc/net/udp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, local;
            fields >> slot >> local;
            if (local.size() >= 5 && local.compare(local.size() - 5, 5, wanted) == 0) {
                return true;
            }
        }
    }
    return false;
}

FfmpegRtpReceiver::FfmpegRtpReceiver(const std::string &sdpPath, int port,
                                     const std::string &wavPath)
    : port_(port), ffmpeg_("ffmpeg", {"-nostdin", "-v", "error", "-protocol_whitelist",
                                      "file,udp,rtp", "-listen_timeout", "1", "-i", sdpPath, "-c:a",
                                      "pcm_s16le", "-y", wavPath}) {}

bool FfmpegRtpReceiver::Start(std::string *error) {
    if (!ffmpeg_.Start(error)) {
        return false;
    }
    if (!ffmpeg_.WaitUntil([&] { return UdpPortBound(port_); }, std::chrono::seconds(10))) {
        *error = "ffmpeg does not listen on port " + std::to_string(port_) + ": " + ffmpeg_.Log();
        return false;
    }
    return true;
}

int FfmpegRtpReceiver::Finish(std::chrono::milliseconds timeout) { return ffmpeg_.Wait(timeout); }

} // namespace testsupport
