// Our RTP audio checked by outside programs: ffmpeg receives a 1 kHz tone
// sent at the real-time pace through an SDP file and writes it to WAV, sox
// measures it, and tshark reads the header fields of the same packets from a
// pcap file the test writes; python3's zlib gives the expected SSRC.
#include "tests/engine/send/SenderTestKit.h"

#include "engine/base/EngineOptions.h"
#include "engine/base/EngineTypes.h"
#include "engine/base/Utilities.h"
#include "tests/support/FfmpegRtpReceiver.h"
#include "tests/support/FreePort.h"
#include "tests/support/LoopbackUdpSender.h"
#include "tests/support/PeerProcess.h"
#include "tests/support/SoxStat.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <netinet/in.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace sendertest;

constexpr double kToneHz = 1000;
constexpr int kDeviceRateHz = 48000;
constexpr double kSeconds = 2.0;
constexpr char kPassword[] = "studio-line-7";

// Where the send callback delivers: ffmpeg's port and our capture socket.
std::unique_ptr<testsupport::LoopbackUdpSender> toFfmpeg;
// These live at file scope because the send callback receives just data and length, with no
// context to find the fixture by. TearDown resets them, so a socket does not carry over into the
// next test.
std::unique_ptr<testsupport::LoopbackUdpSender> toCapture;

// Either destination may be empty and is then skipped. The full length is returned whatever the
// sockets report, so the sender does not see a delivery failure.
int SendToPeers(const unsigned char *data, int length) {
    if (toFfmpeg) {
        toFfmpeg->Send(data, length);
    }
    if (toCapture) {
        toCapture->Send(data, length);
    }
    return length;
}

// Port 0 is allowed and makes bind pick a free port.
sockaddr_in Loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    return a;
}

// A pcap file of raw IPv4/UDP packets, as tshark reads them.
class PcapWriter {
  public:
    explicit PcapWriter(const std::string &path) : out_(path, std::ios::binary) {
        // The words are written in host order, and readers detect that order from the first one.
        // 0x00040002 packs two 16-bit fields, major 2 and minor 4, in the order a little-endian
        // host stores them. The raw IP link type means that a record starts at the IP header, with
        // no Ethernet frame.
        const uint32_t header[] = {0xa1b2c3d4, 0x00040002, 0, 0, 65535, 101 /* raw IP */};
        out_.write(reinterpret_cast<const char *>(header), sizeof header);
    }
    void Add(const std::vector<uint8_t> &payload, int srcPort, int dstPort) {
        // 20 bytes of IP header and 8 of UDP header precede the payload. Zero filling leaves the
        // UDP checksum at 0, which over IPv4 means that none was computed.
        std::vector<uint8_t> ip(28 + payload.size(), 0);
        const size_t total = ip.size();
        ip[0] = 0x45;
        ip[2] = static_cast<uint8_t>(total >> 8);
        ip[3] = static_cast<uint8_t>(total);
        ip[8] = 64;
        ip[9] = 17; // UDP
        const uint8_t loopback[4] = {127, 0, 0, 1};
        std::copy(loopback, loopback + 4, ip.begin() + 12);
        std::copy(loopback, loopback + 4, ip.begin() + 16);
        // The IPv4 checksum adds the header as 16-bit words while its own field is still zero,
        // folds the carries back in and stores the complement. For a 1036-byte packet the total is
        // 1064 = 0x0428, the sum 0x1873B, folded 0x873C, and 78 C3 is stored.
        uint32_t sum = 0;
        for (int i = 0; i < 20; i += 2) {
            sum += (ip[i] << 8) | ip[i + 1];
        }
        while (sum >> 16) {
            sum = (sum & 0xFFFF) + (sum >> 16);
        }
        ip[10] = static_cast<uint8_t>(~sum >> 8);
        ip[11] = static_cast<uint8_t>(~sum);
        const size_t udpLength = 8 + payload.size();
        ip[20] = static_cast<uint8_t>(srcPort >> 8);
        ip[21] = static_cast<uint8_t>(srcPort);
        ip[22] = static_cast<uint8_t>(dstPort >> 8);
        ip[23] = static_cast<uint8_t>(dstPort);
        ip[24] = static_cast<uint8_t>(udpLength >> 8);
        ip[25] = static_cast<uint8_t>(udpLength);
        std::copy(payload.begin(), payload.end(), ip.begin() + 28);
        // Each record gets a second of its own, 1, 2, 3 and so on, which keeps the file in order
        // but says nothing about arrival times. Captured and original length are equal because
        // nothing is cut.
        const uint32_t record[] = {++seconds_, 0, static_cast<uint32_t>(total),
                                   static_cast<uint32_t>(total)};
        out_.write(reinterpret_cast<const char *>(record), sizeof record);
        out_.write(reinterpret_cast<const char *>(ip.data()), static_cast<long>(ip.size()));
    }

  private:
    std::ofstream out_;
    uint32_t seconds_ = 0;
};

// Adds a loopback capture socket to the fixture, so that the test can examine the same packets
// that ffmpeg plays. A test sets peerPort_, toFfmpeg and the send callback before it calls
// SendTone.
class SenderPeerTest : public SenderFixture {
  protected:
    void SetUp() override {
        SenderFixture::SetUp();
        captureFd_ = socket(AF_INET, SOCK_DGRAM, 0);
        ASSERT_GE(captureFd_, 0);
        // Asks for 8 MiB so that packets waiting between two drains are not dropped. The kernel
        // may grant less, and the result is not checked.
        const int bufferBytes = 8 << 20;
        setsockopt(captureFd_, SOL_SOCKET, SO_RCVBUF, &bufferBytes, sizeof bufferBytes);
        sockaddr_in any = Loopback(0);
        ASSERT_EQ(bind(captureFd_, reinterpret_cast<sockaddr *>(&any), sizeof any), 0);
        socklen_t length = sizeof any;
        // The socket was bound to port 0, so the port the kernel chose has to be read back before
        // a sender can aim at it.
        getsockname(captureFd_, reinterpret_cast<sockaddr *>(&any), &length);
        capturePort_ = ntohs(any.sin_port);
        toCapture = std::make_unique<testsupport::LoopbackUdpSender>(capturePort_);
        ASSERT_TRUE(toCapture->Ok());
    }
    void TearDown() override {
        // SendToPeers skips empty pointers, so whatever the base TearDown still makes the sender
        // send goes nowhere.
        toFfmpeg.reset();
        toCapture.reset();
        close(captureFd_);
        SenderFixture::TearDown();
    }

    // Starts ffmpeg on `sdp`, sends kSeconds of a 1 kHz tone at -6 dBFS in
    // every channel at the real-time pace and waits for ffmpeg to finish.
    // Returns the packets the capture socket received.
    std::vector<Datagram> SendTone(const std::string &sdpPath, const std::string &wavPath) {
        testsupport::FfmpegRtpReceiver ffmpeg(sdpPath, peerPort_, wavPath);
        std::string error;
        // The receiver has to run before the first packet leaves, since UDP does not hold packets
        // for a late listener.
        EXPECT_TRUE(ffmpeg.Start(&error)) << error;

        std::vector<Datagram> received;
        // Empties the socket without blocking: recv fails as soon as nothing is waiting, and that
        // ends the loop. Datagram boundaries are kept, one vector per packet.
        auto drain = [&] {
            uint8_t buffer[4096];
            for (;;) {
                const ssize_t n = recv(captureFd_, buffer, sizeof buffer, MSG_DONTWAIT);
                if (n <= 0) {
                    break;
                }
                received.emplace_back(buffer, buffer + n);
            }
        };
        // Draining after each block keeps the receive buffer short during the two seconds; the
        // later drain takes what arrived after the last block.
        FeedTone(*sender, config, kDeviceRateHz, kToneHz, kSeconds, 1.0, drain);
        EXPECT_EQ(ffmpeg.Finish(), 0) << ffmpeg.Log();
        drain();
        EXPECT_TRUE(testsupport::FileExists(wavPath)) << ffmpeg.Log();
        return received;
    }

    testsupport::SoxStat ChannelStat(const std::string &wav, int channel) {
        testsupport::SoxStat stat;
        std::string error;
        EXPECT_TRUE(testsupport::RunSoxChannelStat(wav, channel, &stat, &error)) << error;
        return stat;
    }

    std::string WriteSdp(const std::string &formats, const std::string &attributes = "") {
        const std::string path = dir_.File("stream.sdp");
        testsupport::WriteFile(path, testsupport::AudioSdp(peerPort_, formats, attributes));
        return path;
    }

    testsupport::TempDir dir_;
    int captureFd_ = -1;
    int capturePort_ = 0;
    int peerPort_ = 0;
};

TEST_F(SenderPeerTest, L16MonoOnPlainRtpReachesFfmpegWithItsHeaderFields) {
    peerPort_ = testsupport::FreeRtpPortPair();
    toFfmpeg = std::make_unique<testsupport::LoopbackUdpSender>(peerPort_);
    sender->setReceiver(&receiver);
    sender->setOption(OptionQualityReports, 1);
    initlive c = MakeConfig(EncoderL16, ProtocolRTP, 1, 48000, kDeviceRateHz);
    c.password = kPassword;
    // Replaces CaptureSend, so the kit's own capture list stays empty in this test.
    c.sendfunc = &SendToPeers;
    Start(c);
    ASSERT_EQ(config.netrate, 44100);

    const std::string sdp = WriteSdp("11");
    const std::string wav = dir_.File("l16.wav");
    const std::vector<Datagram> packets = SendTone(sdp, wav);
    // Two seconds hold 187 whole blocks of 512 at 48 kHz, which convert to about 171 packets at
    // 44.1 kHz.
    ASSERT_GT(packets.size(), 150u);

    const testsupport::SoxStat stat = ChannelStat(wav, 1);
    EXPECT_NEAR(stat.Get("Rough   frequency"), kToneHz, 2);
    // The expected length follows from the packets that arrived: 171 of them would be 171 * 512 /
    // 44100 = 1.985 s.
    EXPECT_NEAR(stat.Get("Length (seconds)"), packets.size() * 512 / 44100.0, 0.05);
    EXPECT_NEAR(stat.Get("Maximum amplitude"), 0.5, 0.02);

    // Header fields as tshark reads them.
    const std::string pcap = dir_.File("l16.pcap");
    {
        // The inner scope closes the writer, and so flushes the file, before tshark opens it.
        PcapWriter writer(pcap);
        for (const Datagram &d : packets) {
            writer.Add(d, 40000, capturePort_);
        }
    }
    std::string fields;
    // The -d rule makes tshark decode this port as RTP, so the port must match the destination
    // written to the pcap file. The order of the -e fields fixes the indices f[0] to f[5] below.
    ASSERT_EQ(testsupport::RunProgram(
                  "tshark",
                  {"-r", pcap, "-d", "udp.port==" + std::to_string(capturePort_) + ",rtp", "-T",
                   "fields", "-e", "rtp.seq", "-e", "rtp.marker", "-e", "rtp.p_type", "-e",
                   "rtp.timestamp", "-e", "rtp.ssrc", "-e", "rtp.ext.profile"},
                  &fields),
              0)
        << fields;
    std::string crcText;
    ASSERT_EQ(testsupport::RunProgram(
                  "python3",
                  {"-c", std::string("import zlib; print(zlib.crc32(b'") + kPassword + "'))"},
                  &crcText),
              0)
        << crcText;
    // The checksum comes from outside the engine, so a mistake in crc() cannot cancel itself out.
    // The SSRC travels least significant byte first, hence the swap.
    const uint32_t expectedSsrc = xchg32(static_cast<uint32_t>(std::stoul(crcText)));

    std::istringstream lines(fields);
    std::string line;
    size_t rows = 0;
    while (std::getline(lines, line)) {
        if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0]))) {
            continue; // tshark's own notes
        }
        std::vector<std::string> f;
        std::istringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, '\t')) {
            f.push_back(cell);
        }
        // getline yields no cell after a trailing tab, so a packet without an extension has five
        // cells; resizing makes f[5] an empty string.
        f.resize(6);
        SCOPED_TRACE(line);
        const unsigned long seq = std::stoul(f[0]);
        EXPECT_EQ(seq, rows);
        const bool marker = f[1] == "1" || f[1] == "True";
        EXPECT_EQ(marker, seq == 1);
        EXPECT_EQ(std::stoul(f[2]), 11u);
        EXPECT_EQ(std::stoul(f[3]), 512 * seq);
        // Base 0 accepts the 0x prefix as well as plain decimal.
        EXPECT_EQ(std::stoul(f[4], nullptr, 0), expectedSsrc);
        if (seq % 8 == 0) {
            EXPECT_EQ(std::stoul(f[5], nullptr, 0), 0x4F51u);
        } else {
            EXPECT_TRUE(f[5].empty());
        }
        ++rows;
    }
    // Without this the loop would also pass when tshark printed no rows.
    EXPECT_EQ(rows, packets.size());
}

TEST_F(SenderPeerTest, L24StereoOverSipWithTheNegotiatedTypeReachesFfmpeg) {
    peerPort_ = testsupport::FreeRtpPortPair();
    toFfmpeg = std::make_unique<testsupport::LoopbackUdpSender>(peerPort_);
    sip.payloadType = 97;
    sender->setSipEndpoint(&sip);
    initlive c = MakeConfig(EncoderL24, ProtocolSIP, 2, 48000, kDeviceRateHz);
    c.sendfunc = &SendToPeers;
    Start(c);
    ASSERT_EQ(config.framesize, 192);

    // Type 97 is dynamic, so the SDP needs the rtpmap line to tell ffmpeg the coding, rate and
    // channels; static type 11 did without.
    const std::string sdp = WriteSdp("97", "a=rtpmap:97 L24/48000/2\r\n");
    const std::string wav = dir_.File("l24.wav");
    const std::vector<Datagram> packets = SendTone(sdp, wav);
    ASSERT_GT(packets.size(), 400u);
    for (const Datagram &d : packets) {
        ASSERT_EQ(ParseRtp(d).payloadType, 97);
        // 192 frames * 2 channels * 3 bytes = 1152, with no payload header for this type.
        ASSERT_EQ(d.size(), 12u + 1152);
    }
    for (int channel : {1, 2}) {
        SCOPED_TRACE(channel);
        const testsupport::SoxStat stat = ChannelStat(wav, channel);
        EXPECT_NEAR(stat.Get("Rough   frequency"), kToneHz, 2);
        EXPECT_NEAR(stat.Get("Length (seconds)"), packets.size() * 192 / 48000.0, 0.05);
        EXPECT_NEAR(stat.Get("Maximum amplitude"), 0.5, 0.02);
    }
}

} // namespace
