#include "tests/stations/SampleBook.h"

#include "stations/PhoneBookCsv.h"

#include <cassert>
#include <cstring>

void SetText(char (&field)[kStationTextBytes], const std::string &text) {
    assert(text.size() < kStationTextBytes);
    std::memcpy(field, text.c_str(), text.size() + 1);
}

namespace {

std::string Repeat(const std::string &unit, size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        out += unit;
    }
    return out;
}

// A station whose values all survive a write and a read.
StationProfile Station(const std::string &name, int protocol, const std::string &server) {
    StationProfile s{};
    SetText(s.name, name);
    SetText(s.server, server);
    SetText(s.description, name + " desk");
    SetText(s.streamTitle, name + " live");
    s.protocol = protocol;
    s.jitter = 100;
    s.bitrate = 64000;
    s.compBitrate = 64000;
    s.encoder = 0;
    s.channels = 1;
    s.sampleRate = 48000;
    s.reqCodec = 255;
    s.reqChannels = 1;
    s.reqBitrate = 64000;
    s.reqSampleRate = 48000;
    s.answerMode = 255;
    s.videoBitrate = 256;
    return s;
}

} // namespace

std::vector<StationProfile> SampleStations() {
    std::vector<StationProfile> book;

    StationProfile s = Station("Icecast Morning", 0, "stream.example.org:8000");
    SetText(s.user, "source");
    SetText(s.password, "hackme");
    SetText(s.mount, "/morning");
    s.channels = 2;
    s.bitrate = 128000;
    book.push_back(s);

    s = Station("Shoutcast Sport", 2, "sc.example.org:8010");
    s.encoder = 3; // AAC-HE
    s.qos = 46;
    s.bitrate = 48000;
    book.push_back(s);

    s = Station("RTP Desk", 32, "10.0.0.20:5004");
    s.encoder = 9; // G722
    s.qos = 64;
    s.frames = 2;
    s.ptime = 20;
    s.upload64Max = 1;
    s.sendPassword = 1;
    s.filterOnPassword = 1;
    book.push_back(s);

    s = Station("UDP Link", 33, "10.0.0.21:5006");
    s.encoder = 10; // L16
    s.channels = 2;
    s.sampleRate = 44100;
    s.bitrate = 1411200;
    s.qos = 128;
    book.push_back(s);

    s = Station("SIP Studio", 34, "studio@sip.example.org");
    SetText(s.user, "Default user");
    SetText(s.stunServer, "stun.example.org:3478");
    SetText(s.folder, "Studios");
    s.encoder = 22; // AAC-LC
    s.reqCodec = 20;
    s.reqChannels = 2;
    s.reqBitrate = 96000;
    s.compMode = 1;
    s.compCodec = 0;
    s.compBitrate = 128000;
    s.qos = 26; // a code point of its own
    s.jitter = (200u << 16) | 60u;
    s.locked = 1;
    book.push_back(s);

    s = Station("Multicast In", 35, "239.1.2.3:5004");
    s.encoder = 27; // No encoding: what a multicast receiver always has
    book.push_back(s);

    s = Station("Multicast Out", 36, "239.1.2.4:5004");
    s.encoder = 21; // L24
    s.channels = 2;
    s.sampleRate = 96000;
    s.bitrate = 4608000;
    book.push_back(s);

    s = Station("Relay", 37, "relay.example.org");
    s.encoder = 11; // VADA
    s.qos = 184;
    SetText(s.folder, "Studios");
    book.push_back(s);

    s = Station("Cloned RTP", 38, "10.0.0.22:5008");
    s.encoder = 23; // AAC-LD
    s.streamCloning = 1;
    s.clearMode = 1;
    s.frames = 4;
    book.push_back(s);

    s = Station("Video SIP", 39, "video@sip.example.org");
    s.encoder = 24; // AAC-ELD
    s.compMode = 2;
    s.compCodec = 22;
    s.videoWidth = 1280;
    s.videoHeight = 720;
    s.videoBitrate = 2000;
    s.videoFFInterval = 500;
    s.videoFramerate = 25000;
    book.push_back(s);

    s = Station("Video RTP", 40, "10.0.0.23:5010");
    s.encoder = 12; // VADA-24
    s.compMode = 3;
    s.compCodec = 3;
    s.videoWidth = 640;
    s.videoHeight = 360;
    s.videoBitrate = 512;
    book.push_back(s);

    s = Station("Cloned Video", 41, "10.0.0.24:5012");
    s.encoder = 255; // no codec: cannot be chosen
    s.videoWidth = 320;
    s.videoHeight = 240;
    s.videoBitrate = 4000;
    book.push_back(s);

    s = Station("SRT Out", 42, "srt.example.org:9000");
    s.encoder = 20; // Opus Audio
    s.channels = 2;
    s.bitrate = 96000;
    s.opusCbr = 1;
    s.pushToTalk = 1;
    s.autoRecord = 1;
    book.push_back(s);

    s = Station("SRT In", 43, "srt.example.org:9001");
    s.globalRtpUdp = 1;
    s.encoder = 18; // Opus Low delay
    s.compBitrate = 0;
    book.push_back(s);

    // Texts of the full 255 bytes: a row of about 2 KB.
    s = Station("", 34, "long@sip.example.org");
    SetText(s.name, "Long " + Repeat("\xc3\x96", 125)); // 5 + 250 bytes of UTF-8
    SetText(s.description, Repeat("Description ", 21) + "end");
    SetText(s.streamTitle, Repeat("T", 255));
    SetText(s.secureSeed, Repeat("0123456789abcdef", 15) + "0123456789abcde");
    SetText(s.mount, "/" + Repeat("m", 254));
    SetText(s.folder, Repeat("F", 255));
    SetText(s.user, Repeat("u", 255));
    SetText(s.password, Repeat("p", 255));
    SetText(s.stunServer, Repeat("s", 255));
    s.encoder = 0;
    book.push_back(s);

    // What the format cannot carry; the golden test lists what comes back.
    s = Station("Bob's \"corner\" desk", 34, "bob@sip.example.org");
    SetText(s.user, "bob,reporter");
    SetText(s.password, "pass\r\nword");
    SetText(s.description, "");
    SetText(s.streamTitle, "");
    SetText(s.sdpAttributes, "a=ebuacip:plength 0 20\n");
    s.encoder = 2;      // AAC without channels: not a codec to send
    s.compCodec = 2;    // written "AAC-LC"
    s.answerMode = 0;   // force format
    s.compBitrate = 0;  // empty: the reader's default
    s.videoBitrate = 0; // empty: the reader's default
    s.sampleRate = 0;
    book.push_back(s);

    return book;
}

std::string SampleBookText() {
    std::string text;
    GetStationCSVHeader(&text);
    for (const StationProfile &s : SampleStations()) {
        WriteStationsToCSV(nullptr, 0, s, &text);
    }
    return text;
}
