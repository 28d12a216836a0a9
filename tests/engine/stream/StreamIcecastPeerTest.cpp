// The stream client against a real icecast2, started by the test on free
// loopback ports: it takes our Icecast and SHOUTcast logins, shows the
// title, and ffmpeg decodes what we stream from the server's mount.
#include "engine/base/EngineTypes.h"
#include "engine/stream/ShoutLib.h"
#include "tests/engine/stream/StreamTestSupport.h"
#include "tests/support/IcecastServer.h"
#include "tests/support/LoopbackHttpGet.h"
#include "tests/support/PeerProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;
using testsupport::IcecastServer;

constexpr char kPassword[] = "p&w#d %x";
// Plays the encoder: hands the fixture's frames to the client in a loop at
// four times real time, from before the start on (the client drops them
// until it is connected), so the server has seconds of audio for a
// listener's burst soon after.
class Feeder {
  public:
    Feeder(shoutlib &client, const std::string &fixture, double frameMs)
        : frames_(streamtest::SplitFrames(fixture)), thread_([this, &client, frameMs] {
              const auto pause = std::chrono::microseconds(static_cast<int>(frameMs * 250));
              for (size_t i = 0; run_; ++i) {
                  const std::string &f = frames_[i % frames_.size()];
                  client.ShoutSend(reinterpret_cast<const unsigned char *>(f.data()),
                                   static_cast<int>(f.size()));
                  std::this_thread::sleep_for(pause);
              }
          }) {}
    ~Feeder() {
        run_ = false;
        thread_.join();
    }

  private:
    std::vector<std::string> frames_;
    std::atomic<bool> run_{true};
    std::thread thread_;
};

struct Station {
    std::string server;
    std::string mount = "live";
    const char *password = kPassword;
    const char *title = nullptr;
    int protocol = ProtocolIcecast;
    int encoder = EncoderMP2;

    initlive Config() const {
        initlive c{};
        c.server = server.c_str();
        c.user = "";
        c.password = password;
        c.mount = mount.c_str();
        c.description = "Orvi test";
        c.streamtitle = title;
        c.protocol = protocol;
        c.encoder = encoder;
        c.bitrate = 128000;
        return c;
    }
};

std::string Probe(const std::string &url) {
    std::string out;
    const int code =
        testsupport::RunProgram("ffprobe",
                                {"-v", "error", "-show_entries", "stream=codec_name,sample_rate",
                                 "-of", "default=nw=1", url},
                                &out, 20s);
    return code == 0 ? out : "ffprobe failed: " + out;
}

int Decode(const std::string &url, std::string *out) {
    return testsupport::RunProgram(
        "ffmpeg", {"-v", "error", "-i", url, "-t", "3", "-f", "null", "-"}, out, 20s);
}

TEST(StreamIcecastPeer, Mp2OverHttpSource) {
    IcecastServer ice(kPassword);
    std::string error;
    ASSERT_TRUE(ice.Start(&error)) << error;
    testsupport::TempDir dir;
    const auto mp2 = streamtest::MakeMp2Fixture(dir, 48000, 128, 2.0);
    Station st;
    st.server = "127.0.0.1:" + std::to_string(ice.Port());
    const initlive config = st.Config();
    shoutlib client(&config);
    {
        Feeder feeder(client, mp2.bytes, 24.0);
        ASSERT_EQ(client.ShoutStart(), 0) << ice.Log();
        // The server lists a mount once audio flows.
        EXPECT_TRUE(ice.StatusShows("\"title\":\"Orvi Live\"")) << ice.LastStatus() << ice.Log();
        EXPECT_NE(ice.LastStatus().find(ice.Url("/live")), std::string::npos) << ice.LastStatus();
        std::this_thread::sleep_for(1000ms);
        std::string out;
        EXPECT_EQ(Decode(ice.Url("/live"), &out), 0) << out;
        const std::string probe = Probe(ice.Url("/live"));
        EXPECT_NE(probe.find("codec_name=mp2"), std::string::npos) << probe;
        EXPECT_NE(probe.find("sample_rate=48000"), std::string::npos) << probe;
    }
    client.ShoutStop();
}

TEST(StreamIcecastPeer, AdtsAnnouncedAsAacp) {
    IcecastServer ice(kPassword);
    std::string error;
    ASSERT_TRUE(ice.Start(&error)) << error;
    testsupport::TempDir dir;
    const auto aac = streamtest::MakeAdtsFixture(dir, 2.0);
    Station st;
    st.server = "127.0.0.1:" + std::to_string(ice.Port());
    st.mount = "aac";
    st.encoder = EncoderAACHE;
    st.title = "Morning AAC";
    const initlive config = st.Config();
    shoutlib client(&config);
    {
        Feeder feeder(client, aac.bytes, 1024.0 / 48.0);
        ASSERT_EQ(client.ShoutStart(), 0) << ice.Log();
        EXPECT_TRUE(ice.StatusShows("\"title\":\"Morning AAC\"")) << ice.LastStatus() << ice.Log();
        std::this_thread::sleep_for(1000ms);
        std::string out;
        EXPECT_EQ(Decode(ice.Url("/aac"), &out), 0) << out;
        const std::string probe = Probe(ice.Url("/aac"));
        EXPECT_NE(probe.find("codec_name=aac"), std::string::npos) << probe;
        const std::string headers =
            testsupport::LoopbackHttpGet(ice.Port(), "/aac", testsupport::HttpRead::Headers);
        EXPECT_NE(headers.find("Content-Type: audio/aacp"), std::string::npos) << headers;
    }
    client.ShoutStop();
}

TEST(StreamIcecastPeer, ShoutcastSourceAndAdminCgiTitle) {
    IcecastServer ice(kPassword, IcecastServer::Shoutcast::PortPair);
    std::string error;
    ASSERT_TRUE(ice.Start(&error)) << error;
    testsupport::TempDir dir;
    const auto mp2 = streamtest::MakeMp2Fixture(dir, 48000, 128, 2.0);
    Station st;
    st.server = "127.0.0.1:" + std::to_string(ice.ShoutcastPort());
    st.protocol = ProtocolShoutcast;
    st.title = "News & Weather";
    const initlive config = st.Config();
    shoutlib client(&config);
    {
        Feeder feeder(client, mp2.bytes, 24.0);
        ASSERT_EQ(client.ShoutStart(), 0) << ice.Log();
        // admin.cgi took the password "p&w#d %x" only because it was encoded.
        EXPECT_TRUE(ice.StatusShows("\"title\":\"News & Weather\""))
            << ice.LastStatus() << ice.Log();
        std::this_thread::sleep_for(1000ms);
        std::string out;
        EXPECT_EQ(Decode(ice.Url("/sc"), &out), 0) << out;
    }
    client.ShoutStop();
}

TEST(StreamIcecastPeer, WrongPasswordIsRefused) {
    IcecastServer ice(kPassword);
    std::string error;
    ASSERT_TRUE(ice.Start(&error)) << error;
    Station st;
    st.server = "127.0.0.1:" + std::to_string(ice.Port());
    st.password = "wrong";
    const initlive config = st.Config();
    // icecast2 hands its refusal to a file-serving thread, which on a busy
    // machine now and then closes the connection without sending it (its
    // log shows the refusal; we read an end without an answer, -14). The
    // refusal must come within a few logins, and nothing else may.
    int result = 0;
    for (int login = 0; login < 5; ++login) {
        shoutlib client(&config);
        result = client.ShoutStart();
        if (result != -14) {
            break;
        }
    }
    EXPECT_EQ(result, -13) << ice.Log();
}

TEST(StreamIcecastPeer, ServerKilledWhileStreamingIsReportedOnce) {
    IcecastServer ice(kPassword);
    std::string error;
    ASSERT_TRUE(ice.Start(&error)) << error;
    testsupport::TempDir dir;
    const auto mp2 = streamtest::MakeMp2Fixture(dir, 48000, 128, 1.0);
    Station st;
    st.server = "127.0.0.1:" + std::to_string(ice.Port());
    const initlive config = st.Config();
    shoutlib client(&config);
    ASSERT_EQ(client.ShoutStart(), 0) << ice.Log();
    const auto frames = streamtest::SplitFrames(mp2.bytes);
    auto send = [&](int count) {
        for (int i = 0; i < count; ++i) {
            const std::string &f = frames[static_cast<size_t>(i) % frames.size()];
            client.ShoutSend(reinterpret_cast<const unsigned char *>(f.data()),
                             static_cast<int>(f.size()));
        }
    };
    send(40);
    EXPECT_FALSE(client.TakeConnectionLost());
    ice.Kill();
    bool lost = false;
    for (int i = 0; i < 250 && !lost; ++i) {
        send(1);
        lost = client.TakeConnectionLost();
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(lost);
    send(10);
    EXPECT_FALSE(client.TakeConnectionLost()) << "reported once";
    client.ShoutStop();
}

} // namespace
