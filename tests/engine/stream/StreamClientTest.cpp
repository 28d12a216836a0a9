// The engine's stream client against scripted servers: what it logs in
// with, its results, the stream title, forwarding, stopping while the
// encoder sends, and the one report of a lost server.
#include "engine/base/EngineTypes.h"
#include "engine/stream/ShoutLib.h"
#include "tests/engine/stream/StreamTestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using streamtest::ScriptedServer;
using streamtest::ServerConnection;

struct Station {
    std::string server;
    const char *user = "";
    const char *password = "hackme";
    const char *mount = "live";
    const char *description = "Morning Show";
    const char *title = nullptr;
    int protocol = ProtocolIcecast;
    int encoder = EncoderMP2;
    int bitrate = 128000;

    initlive Config() const {
        initlive c{};
        c.server = server.c_str();
        c.user = user;
        c.password = password;
        c.mount = mount;
        c.description = description;
        c.streamtitle = title;
        c.protocol = protocol;
        c.encoder = encoder;
        c.bitrate = bitrate;
        return c;
    }
};

std::string Local(int port) { return "127.0.0.1:" + std::to_string(port); }

// An MPEG-1 Layer II frame at 48 kHz, 128 kbit/s.
std::string Frame() {
    std::string f(384, '\x11');
    f[0] = '\xff';
    f[1] = '\xfd';
    f[2] = '\x84';
    f[3] = '\x04';
    return f;
}

void SendFrames(shoutlib &client, int count) {
    const std::string f = Frame();
    for (int i = 0; i < count; ++i) {
        client.ShoutSend(reinterpret_cast<const unsigned char *>(f.data()),
                         static_cast<int>(f.size()));
    }
}

TEST(StreamClient, SplitsServerTexts) {
    struct Case {
        const char *server;
        const char *host;
        int port;
    };
    const Case cases[] = {
        {"radio.example.org", "radio.example.org", 8000},
        {"radio.example.org:8010", "radio.example.org", 8010},
        {"10.0.0.1:0", "10.0.0.1", 0},
        {"[2001:db8::1]:8010", "2001:db8::1", 8010},
        {"[::1]", "::1", 8000},
        {"[::1]8010", "::1", 8000},
        {"[::1", "[::1", 8000},
        {":8010", "", 8010},
        {"a:b:8010", "a:b", 8010},
    };
    for (const auto &c : cases) {
        char host[256];
        int port = -1;
        ShoutSplitServer(c.server, host, &port);
        EXPECT_STREQ(host, c.host) << c.server;
        EXPECT_EQ(port, c.port) << c.server;
    }
}

TEST(StreamClient, IcecastLoginTitleAndForwarding) {
    testsupport::TempDir dir;
    streamtest::TraceCapture trace(dir);
    ScriptedServer server(streamtest::IcecastScript());
    Station st;
    st.server = Local(server.port());
    st.password = "s3cret-PW";
    initlive config = st.Config();
    shoutlib client(&config);
    config.password = "changed later"; // the client keeps its own copy
    ASSERT_EQ(client.ShoutStart(), 0);

    const std::string login = server.WaitForBytes("ice-audio-info");
    EXPECT_EQ(login.rfind("SOURCE /live HTTP/1.0\r\n", 0), 0u) << login;
    // An empty user logs in as "source": base64("source:s3cret-PW").
    EXPECT_NE(login.find("Authorization: Basic c291cmNlOnMzY3JldC1QVw==\r\n"), std::string::npos);
    EXPECT_NE(login.find("Content-Type: audio/mpeg\r\n"), std::string::npos);
    EXPECT_NE(login.find("ice-name: Morning Show\r\n"), std::string::npos);
    EXPECT_NE(login.find("ice-url: " ORVI_STREAM_URL "\r\n"), std::string::npos);
    EXPECT_NE(login.find("ice-genre: Live Radio\r\n"), std::string::npos);
    EXPECT_NE(login.find("ice-audio-info: bitrate=128\r\n"), std::string::npos);
    EXPECT_NE(server.WaitForBytes("GET /admin/metadata?mode=updinfo&mount=/live&song=Orvi%20Live "),
              "");

    SendFrames(client, 10);
    const std::string frames = Frame() + Frame();
    EXPECT_NE(server.WaitForBytes(frames + frames + frames + frames + Frame()), "");
    client.ShoutStop();
    EXPECT_EQ(client.ConnectionForTest(), nullptr);

    const std::string text = trace.Text();
    EXPECT_NE(text.find("password ok"), std::string::npos);
    EXPECT_NE(text.find("Shout connected"), std::string::npos);
    EXPECT_EQ(text.find("s3cret-PW"), std::string::npos) << "no trace line prints a password";
    EXPECT_EQ(text.find("czNjcmV0LVBX"), std::string::npos);
}

TEST(StreamClient, AnnouncedFormatByEncoder) {
    const std::pair<int, const char *> cases[] = {
        {EncoderMP2, "audio/mpeg"},       {EncoderAAC, "audio/aacp"},
        {EncoderAACHE, "audio/aacp"},     {EncoderAACHEv2, "audio/aacp"},
        {EncoderAACLC, "audio/aacp"},     {EncoderAACELD, "audio/mpeg"},
        {EncoderOpusAudio, "audio/mpeg"},
    };
    for (const auto &[encoder, type] : cases) {
        ScriptedServer server(streamtest::IcecastScript());
        Station st;
        st.server = Local(server.port());
        st.encoder = encoder;
        st.bitrate = 64999;
        const initlive config = st.Config();
        shoutlib client(&config);
        ASSERT_EQ(client.ShoutStart(), 0) << encoder;
        const std::string login = server.WaitForBytes("\r\n\r\n");
        EXPECT_NE(login.find(std::string("Content-Type: ") + type + "\r\n"), std::string::npos)
            << encoder;
        EXPECT_NE(login.find("bitrate=64\r\n"), std::string::npos) << "kbit/s, truncated";
        client.ShoutStop();
    }
}

TEST(StreamClient, ShoutcastLoginAndTitle) {
    // The fake SHOUTcast takes the source on base + 1 and admin.cgi on base.
    for (int attempt = 0; attempt < 50; ++attempt) {
        ScriptedServer source(streamtest::ShoutcastScript("p&w#d %x"));
        ScriptedServer base(streamtest::IcecastScript(), "127.0.0.1", source.port() - 1);
        if (!base.ok()) {
            continue;
        }
        Station st;
        st.server = Local(base.port());
        st.protocol = ProtocolShoutcast;
        st.password = "p&w#d %x";
        st.title = "News & Weather";
        const initlive config = st.Config();
        shoutlib client(&config);
        ASSERT_EQ(client.ShoutStart(), 0);
        const std::string login = source.WaitForBytes("\n\n");
        EXPECT_EQ(login.rfind("p&w#d %x\nicy-name:Morning Show\n", 0), 0u) << login;
        EXPECT_NE(login.find("icy-br:128\n"), std::string::npos);
        EXPECT_NE(base.WaitForBytes("GET /admin.cgi?mode=updinfo&pass=p%26w%23d%20%25x"
                                    "&song=News%20%26%20Weather HTTP/1.0\r\n"),
                  "");
        client.ShoutStop();
        return;
    }
    FAIL() << "no free adjacent port pair";
}

TEST(StreamClient, Ipv6LoopbackInBrackets) {
    ScriptedServer server(streamtest::IcecastScript(), "::1");
    if (!server.ok()) {
        GTEST_SKIP() << "this machine has no IPv6 loopback";
    }
    Station st;
    st.server = "[::1]:" + std::to_string(server.port());
    const initlive config = st.Config();
    shoutlib client(&config);
    EXPECT_EQ(client.ShoutStart(), 0);
    EXPECT_NE(server.WaitForBytes("GET /admin/metadata"), "") << "title on the same address";
    client.ShoutStop();
}

TEST(StreamClient, StartResults) {
    ScriptedServer refusing(streamtest::IcecastScript("HTTP/1.0 401 Unauthorized\r\n\r\n"));
    const int closedPort = [] {
        streamtest::SilentListener l;
        return l.port();
    }();
    struct Case {
        const char *name;
        std::string server;
        const char *password;
        int protocol;
        int expected;
    };
    const Case cases[] = {
        {"empty server", "", "pw", ProtocolIcecast, 1},
        {"over-long server", std::string(300, 'a'), "pw", ProtocolIcecast, 1},
        {"no password", Local(refusing.port()), nullptr, ProtocolIcecast, 1},
        {"unknown protocol", Local(refusing.port()), "pw", 5, 1},
        {"wrong password", Local(refusing.port()), "pw", ProtocolIcecast, -13},
        {"closed port", Local(closedPort), "pw", ProtocolIcecast, -14},
        {"port 0", "127.0.0.1:0", "pw", ProtocolIcecast, -18},
    };
    for (const auto &c : cases) {
        Station st;
        st.server = c.server;
        st.password = c.password;
        st.protocol = c.protocol;
        const initlive config = st.Config();
        shoutlib client(&config);
        EXPECT_EQ(client.ShoutStart(), c.expected) << c.name;
        EXPECT_EQ(client.ConnectionForTest(), nullptr) << c.name << ": no handle is kept";
        EXPECT_EQ(client.ShoutStart(), c.expected) << c.name << ", again";
    }
}

TEST(StreamClient, SilentServerEndsAfterFortyPolls) {
    streamtest::SilentListener listener;
    Station st;
    st.server = Local(listener.port());
    const initlive config = st.Config();
    shoutlib client(&config);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(client.ShoutStart(), -1);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, 1800ms);
    EXPECT_LE(elapsed, 4000ms);
}

TEST(StreamClient, LongTitleIsSentEmpty) {
    ScriptedServer server(streamtest::IcecastScript());
    const std::string longTitle(256, 't');
    Station st;
    st.server = Local(server.port());
    st.title = longTitle.c_str();
    st.description = nullptr;
    const initlive config = st.Config();
    shoutlib client(&config);
    ASSERT_EQ(client.ShoutStart(), 0);
    EXPECT_NE(server.WaitForBytes("&song= HTTP/1.0"), "");
    EXPECT_NE(server.WaitForBytes("ice-name: no name\r\n"), "") << "no description, no name";
}

TEST(StreamClient, StopWhileTheEncoderSends) {
    ScriptedServer server(streamtest::IcecastScript());
    Station st;
    st.server = Local(server.port());
    const initlive config = st.Config();
    shoutlib client(&config);
    ASSERT_EQ(client.ShoutStart(), 0);
    std::atomic<bool> run{true};
    std::thread encoder([&] {
        while (run) {
            SendFrames(client, 1);
        }
    });
    std::this_thread::sleep_for(50ms);
    client.ShoutStop();
    std::this_thread::sleep_for(20ms);
    run = false;
    encoder.join();
    EXPECT_EQ(client.ConnectionForTest(), nullptr);
    EXPECT_FALSE(client.TakeConnectionLost()) << "a stop is not a loss";
}

TEST(StreamClient, ClosedServerIsReportedOnce) {
    testsupport::TempDir dir;
    streamtest::TraceCapture trace(dir);
    ScriptedServer server([](ServerConnection &c) {
        if (c.ReadUntil("\r\n\r\n") && c.Received().rfind("SOURCE", 0) == 0) {
            c.Write("HTTP/1.0 200 OK\r\n\r\n");
            c.ReadUntil("\xff\xfd"); // the first audio
            c.Close();
        }
    });
    Station st;
    st.server = Local(server.port());
    const initlive config = st.Config();
    shoutlib client(&config);
    ASSERT_EQ(client.ShoutStart(), 0);
    EXPECT_FALSE(client.TakeConnectionLost());
    for (int i = 0; i < 500 && trace.Count("Shout connection lost") == 0; ++i) {
        SendFrames(client, 1);
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_TRUE(client.TakeConnectionLost());
    EXPECT_FALSE(client.TakeConnectionLost()) << "reported once";
    SendFrames(client, 20);
    EXPECT_FALSE(client.TakeConnectionLost());
    EXPECT_EQ(trace.Count("Shout connection lost"), 1);
}

TEST(StreamClient, StalledServerIsReportedOnce) {
    ScriptedServer server([](ServerConnection &c) {
        if (c.ReadUntil("\r\n\r\n") && c.Received().rfind("SOURCE", 0) == 0) {
            c.Write("HTTP/1.0 200 OK\r\n\r\n");
            c.Stall();
        }
    });
    Station st;
    st.server = Local(server.port());
    const initlive config = st.Config();
    shoutlib client(&config);
    client.SetStallDetection(10000, streamtest::ManualClock::Now);
    ASSERT_EQ(client.ShoutStart(), 0);

    // Fill the socket's buffers until audio waits in the queue.
    for (int i = 0; i < 200000 && shout_queue_bytes(client.ConnectionForTest()) == 0; ++i) {
        SendFrames(client, 1);
    }
    ASSERT_GT(shout_queue_bytes(client.ConnectionForTest()), 0u);
    SendFrames(client, 1); // the stall starts now
    streamtest::ManualClock::nowMs += 9999;
    SendFrames(client, 1);
    EXPECT_FALSE(client.TakeConnectionLost()) << "not yet";
    streamtest::ManualClock::nowMs += 1;
    SendFrames(client, 1);
    EXPECT_TRUE(client.TakeConnectionLost());
    streamtest::ManualClock::nowMs += 60000;
    SendFrames(client, 5);
    EXPECT_FALSE(client.TakeConnectionLost()) << "reported once";
    client.ShoutStop();
}

} // namespace
