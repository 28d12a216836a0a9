#include "tests/stations/StationDump.h"

#include <cstring>
#include <sstream>

namespace {

void Text(std::ostringstream &out, const char *key, const char (&text)[kStationTextBytes]) {
    out << key << "=[" << std::string(text, strnlen(text, kStationTextBytes)) << "] ";
}

template <typename T> void Number(std::ostringstream &out, const char *key, T value) {
    out << key << '=' << static_cast<long long>(value) << ' ';
}

} // namespace

std::string DumpStation(const StationProfile &s) {
    std::ostringstream out;
    Text(out, "folder", s.folder);
    Text(out, "name", s.name);
    Text(out, "server", s.server);
    Text(out, "user", s.user);
    Text(out, "password", s.password);
    Text(out, "mount", s.mount);
    Text(out, "description", s.description);
    Text(out, "streamTitle", s.streamTitle);
    std::string attributes(s.sdpAttributes, strnlen(s.sdpAttributes, kStationTextBytes));
    for (size_t i = 0; (i = attributes.find('\n', i)) != std::string::npos;) {
        attributes.replace(i, 1, "\\n");
    }
    out << "sdpAttributes=[" << attributes << "] ";
    Text(out, "secureSeed", s.secureSeed);
    Number(out, "protocol", s.protocol);
    Number(out, "globalRtpUdp", s.globalRtpUdp);
    Number(out, "upload64Max", s.upload64Max);
    Number(out, "sendPassword", s.sendPassword);
    Number(out, "filterOnPassword", s.filterOnPassword);
    out << "jitter=" << (s.jitter & 0xffffu) << '+' << (s.jitter >> 16) << ' ';
    Number(out, "bitrate", s.bitrate);
    Number(out, "compMode", s.compMode);
    Number(out, "compCodec", s.compCodec);
    Number(out, "compBitrate", s.compBitrate);
    Number(out, "encoder", s.encoder);
    Number(out, "channels", s.channels);
    Number(out, "sampleRate", s.sampleRate);
    Number(out, "reqCodec", s.reqCodec);
    Number(out, "reqChannels", s.reqChannels);
    Number(out, "reqBitrate", s.reqBitrate);
    Number(out, "reqSampleRate", s.reqSampleRate);
    Text(out, "stunServer", s.stunServer);
    Number(out, "answerMode", s.answerMode);
    Number(out, "qos", s.qos);
    Number(out, "frames", s.frames);
    Number(out, "locked", s.locked);
    Number(out, "videoHeight", s.videoHeight);
    Number(out, "videoWidth", s.videoWidth);
    Number(out, "videoBitrate", s.videoBitrate);
    Number(out, "videoFFInterval", s.videoFFInterval);
    Number(out, "videoFramerate", s.videoFramerate);
    Number(out, "ptime", s.ptime);
    Number(out, "pushToTalk", s.pushToTalk);
    Number(out, "autoRecord", s.autoRecord);
    Number(out, "opusCbr", s.opusCbr);
    Number(out, "streamCloning", s.streamCloning);
    out << "clearMode=" << static_cast<int>(s.clearMode);
    return out.str();
}
