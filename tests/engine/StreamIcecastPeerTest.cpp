// The stream client against a real icecast2, started by the test on free
// loopback ports: it takes our Icecast and SHOUTcast logins, shows the
// title, and ffmpeg decodes what we stream from the server's mount.
#include "engine/EngineTypes.h"
#include "engine/ShoutLib.h"
#include "tests/engine/StreamTestSupport.h"
#include "tests/support/FreePort.h"
#include "tests/support/PeerProcess.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr char kPassword[] = "p&w#d %x";
constexpr char kPasswordXml[] = "p&amp;w#d %x";

bool TcpPortFree(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    close(fd);
    return ok;
}

bool Accepts(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    close(fd);
    return ok;
}

// The header lines icecast2 answers a listener's request with.
std::string ListenerHeaders(int port, const std::string &path) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval timeout{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::string answer;
    if (connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0) {
        const std::string request = "GET " + path + " HTTP/1.0\r\n\r\n";
        send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        char buffer[4096];
        while (answer.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                break;
            }
            answer.append(buffer, static_cast<size_t>(n));
        }
    }
    close(fd);
    return answer.substr(0, answer.find("\r\n\r\n"));
}

// icecast2 with an HTTP port and a SHOUTcast-compatible port pair (the
// listeners' base and the source's base + 1, mount "/sc").
class Icecast {
  public:
    Icecast() {
        httpPort = testsupport::FreeLoopbackPort(testsupport::PortKind::Tcp);
        for (int attempt = 0; attempt < 100; ++attempt) {
            const int p = testsupport::FreeLoopbackPort(testsupport::PortKind::Tcp);
            if (p != httpPort && p + 1 != httpPort && p < 65535 && TcpPortFree(p + 1)) {
                shoutcastBase = p;
                break;
            }
        }
        // Run as root, icecast2 insists on dropping to another user, who
        // must be able to reach the log folder.
        const bool root = geteuid() == 0;
        const std::string logs = dir.File("log");
        mkdir(logs.c_str(), 0777);
        chmod(logs.c_str(), 0777);
        chmod(dir.path().c_str(), 0755);
        const std::string config =
            "<icecast>\n"
            " <location>test</location><admin>test@localhost</admin>\n"
            " <limits><clients>20</clients><sources>4</sources>"
            "<queue-size>1048576</queue-size><client-timeout>30</client-timeout>"
            "<header-timeout>5</header-timeout><source-timeout>10</source-timeout>"
            "<burst-on-connect>1</burst-on-connect><burst-size>262144</burst-size></limits>\n"
            " <authentication><source-password>" +
            std::string(kPasswordXml) +
            "</source-password><relay-password>relay</relay-password>"
            "<admin-user>admin</admin-user><admin-password>adminpw</admin-password>"
            "</authentication>\n"
            " <hostname>127.0.0.1</hostname>\n"
            " <listen-socket><port>" +
            std::to_string(httpPort) +
            "</port><bind-address>127.0.0.1</bind-address></listen-socket>\n"
            " <listen-socket><port>" +
            std::to_string(shoutcastBase) +
            "</port><bind-address>127.0.0.1</bind-address>"
            "<shoutcast-mount>/sc</shoutcast-mount></listen-socket>\n"
            " <fileserve>1</fileserve>\n"
            " <paths><basedir>/usr/share/icecast2</basedir><logdir>" +
            logs +
            "</logdir><webroot>/usr/share/icecast2/web</webroot>"
            "<adminroot>/usr/share/icecast2/admin</adminroot></paths>\n"
            " <logging><accesslog>access.log</accesslog><errorlog>error.log</errorlog>"
            "<loglevel>3</loglevel></logging>\n"
            " <security><chroot>0</chroot>" +
            std::string(root ? "<changeowner><user>nobody</user><group>nogroup</group>"
                               "</changeowner>"
                             : "") +
            "</security>\n"
            "</icecast>\n";
        testsupport::WriteFile(dir.File("icecast.xml"), config);
        process = std::make_unique<testsupport::PeerProcess>(
            "icecast2", std::vector<std::string>{"-c", dir.File("icecast.xml")});
    }

    ::testing::AssertionResult Start() {
        if (shoutcastBase == 0) {
            return ::testing::AssertionFailure() << "no free port pair";
        }
        std::string error;
        if (!process->Start(&error)) {
            return ::testing::AssertionFailure() << error;
        }
        if (!process->WaitUntil([this] { return Accepts(httpPort) && Accepts(shoutcastBase + 1); },
                                10s)) {
            return ::testing::AssertionFailure() << "icecast2 did not come up:\n"
                                                 << process->Log() << ErrorLog();
        }
        return ::testing::AssertionSuccess();
    }

    std::string ErrorLog() const {
        const std::string path = dir.File("log/error.log");
        return testsupport::FileExists(path) ? testsupport::ReadFile(path) : "";
    }

    std::string Url(const std::string &path) const {
        return "http://127.0.0.1:" + std::to_string(httpPort) + path;
    }

    // Waits until the server's status shows the text.
    bool StatusShows(const std::string &text) {
        for (int i = 0; i < 100; ++i) {
            std::string out;
            testsupport::RunProgram("curl", {"-s", "--max-time", "2", Url("/status-json.xsl")},
                                    &out, 5s);
            lastStatus = out;
            if (out.find(text) != std::string::npos) {
                return true;
            }
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    testsupport::TempDir dir;
    int httpPort = 0;
    int shoutcastBase = 0;
    std::string lastStatus;
    std::unique_ptr<testsupport::PeerProcess> process;
};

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
    Icecast ice;
    ASSERT_TRUE(ice.Start());
    testsupport::TempDir dir;
    const auto mp2 = streamtest::MakeMp2Fixture(dir, 48000, 128, 2.0);
    Station st;
    st.server = "127.0.0.1:" + std::to_string(ice.httpPort);
    const initlive config = st.Config();
    shoutlib client(&config);
    {
        Feeder feeder(client, mp2.bytes, 24.0);
        ASSERT_EQ(client.ShoutStart(), 0) << ice.ErrorLog();
        // The server lists a mount once audio flows.
        EXPECT_TRUE(ice.StatusShows("\"title\":\"Orvi Live\"")) << ice.lastStatus << ice.ErrorLog();
        EXPECT_NE(ice.lastStatus.find(ice.Url("/live")), std::string::npos) << ice.lastStatus;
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
    Icecast ice;
    ASSERT_TRUE(ice.Start());
    testsupport::TempDir dir;
    const auto aac = streamtest::MakeAdtsFixture(dir, 2.0);
    Station st;
    st.server = "127.0.0.1:" + std::to_string(ice.httpPort);
    st.mount = "aac";
    st.encoder = EncoderAACHE;
    st.title = "Morning AAC";
    const initlive config = st.Config();
    shoutlib client(&config);
    {
        Feeder feeder(client, aac.bytes, 1024.0 / 48.0);
        ASSERT_EQ(client.ShoutStart(), 0) << ice.ErrorLog();
        EXPECT_TRUE(ice.StatusShows("\"title\":\"Morning AAC\""))
            << ice.lastStatus << ice.ErrorLog();
        std::this_thread::sleep_for(1000ms);
        std::string out;
        EXPECT_EQ(Decode(ice.Url("/aac"), &out), 0) << out;
        const std::string probe = Probe(ice.Url("/aac"));
        EXPECT_NE(probe.find("codec_name=aac"), std::string::npos) << probe;
        const std::string headers = ListenerHeaders(ice.httpPort, "/aac");
        EXPECT_NE(headers.find("Content-Type: audio/aacp"), std::string::npos) << headers;
    }
    client.ShoutStop();
}

TEST(StreamIcecastPeer, ShoutcastSourceAndAdminCgiTitle) {
    Icecast ice;
    ASSERT_TRUE(ice.Start());
    testsupport::TempDir dir;
    const auto mp2 = streamtest::MakeMp2Fixture(dir, 48000, 128, 2.0);
    Station st;
    st.server = "127.0.0.1:" + std::to_string(ice.shoutcastBase);
    st.protocol = ProtocolShoutcast;
    st.title = "News & Weather";
    const initlive config = st.Config();
    shoutlib client(&config);
    {
        Feeder feeder(client, mp2.bytes, 24.0);
        ASSERT_EQ(client.ShoutStart(), 0) << ice.ErrorLog();
        // admin.cgi took the password "p&w#d %x" only because it was encoded.
        EXPECT_TRUE(ice.StatusShows("\"title\":\"News & Weather\""))
            << ice.lastStatus << ice.ErrorLog();
        std::this_thread::sleep_for(1000ms);
        std::string out;
        EXPECT_EQ(Decode(ice.Url("/sc"), &out), 0) << out;
    }
    client.ShoutStop();
}

TEST(StreamIcecastPeer, WrongPasswordIsRefused) {
    Icecast ice;
    ASSERT_TRUE(ice.Start());
    Station st;
    st.server = "127.0.0.1:" + std::to_string(ice.httpPort);
    st.password = "wrong";
    const initlive config = st.Config();
    shoutlib client(&config);
    EXPECT_EQ(client.ShoutStart(), -13);
}

TEST(StreamIcecastPeer, ServerKilledWhileStreamingIsReportedOnce) {
    Icecast ice;
    ASSERT_TRUE(ice.Start());
    testsupport::TempDir dir;
    const auto mp2 = streamtest::MakeMp2Fixture(dir, 48000, 128, 1.0);
    Station st;
    st.server = "127.0.0.1:" + std::to_string(ice.httpPort);
    const initlive config = st.Config();
    shoutlib client(&config);
    ASSERT_EQ(client.ShoutStart(), 0) << ice.ErrorLog();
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
    ice.process->Stop();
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
