// The source logins and metadata requests on the wire, and how the login
// reads scripted server answers.
#include "engine/stream/ShoutConnection.h"
#include "tests/engine/stream/StreamTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using streamtest::ScriptedServer;
using streamtest::ServerConnection;
using namespace std::chrono_literals;

struct HandleDeleter {
    void operator()(shout_t *s) const { shout_free(s); }
};
using Handle = std::unique_ptr<shout_t, HandleDeleter>;

Handle NewHandle(int port, int protocol, int format = ShoutFormatMp3) {
    Handle s(shout_new());
    shout_set_host(s.get(), "127.0.0.1");
    shout_set_port(s.get(), static_cast<unsigned>(port));
    shout_set_protocol(s.get(), static_cast<unsigned>(protocol));
    shout_set_format(s.get(), static_cast<unsigned>(format));
    shout_set_password(s.get(), "hackme");
    shout_set_mount(s.get(), "live");
    shout_set_name(s.get(), "Test Stream");
    shout_set_url(s.get(), "http://example.org/");
    shout_set_genre(s.get(), "Live Radio");
    shout_set_audio_info(s.get(), "bitrate", "128");
    shout_set_nonblocking(s.get(), 1);
    return s;
}

// Runs the login to its end: -7 connected, or the failure code.
int Login(shout_t *s, std::chrono::milliseconds timeout = 3000ms) {
    int rc = shout_open(s);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (rc == ShoutErrBusy && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(2ms);
        rc = shout_get_connected(s);
    }
    return rc == ShoutOk ? ShoutErrConnected : rc;
}

// A server pair as SHOUTcast has it: listeners (and admin.cgi) on the base
// port, the source on the next.
struct ShoutcastPorts {
    std::unique_ptr<ScriptedServer> source;
    std::unique_ptr<ScriptedServer> base;
};

ShoutcastPorts StartShoutcast(ScriptedServer::Script sourceScript) {
    for (int attempt = 0; attempt < 50; ++attempt) {
        auto source = std::make_unique<ScriptedServer>(sourceScript);
        if (!source->ok() || source->port() < 2) {
            continue;
        }
        auto base = std::make_unique<ScriptedServer>(streamtest::IcecastScript(), "127.0.0.1",
                                                     source->port() - 1);
        if (base->ok()) {
            return {std::move(source), std::move(base)};
        }
    }
    ADD_FAILURE() << "no free adjacent port pair";
    return {};
}

TEST(StreamLogin, HttpLoginBytes) {
    ScriptedServer server(streamtest::IcecastScript());
    ASSERT_TRUE(server.ok());
    Handle s = NewHandle(server.port(), ShoutProtocolHttp);
    ASSERT_EQ(Login(s.get()), ShoutErrConnected);
    EXPECT_EQ(shout_get_state(s.get()), ShoutStateConnected);
    EXPECT_EQ(server.WaitForBytes("\r\n\r\n"), "SOURCE /live HTTP/1.0\r\n"
                                               "Authorization: Basic c291cmNlOmhhY2ttZQ==\r\n"
                                               "User-Agent: libshout/\r\n"
                                               "Content-Type: audio/mpeg\r\n"
                                               "ice-name: Test Stream\r\n"
                                               "ice-public: 0\r\n"
                                               "ice-url: http://example.org/\r\n"
                                               "ice-genre: Live Radio\r\n"
                                               "ice-audio-info: bitrate=128\r\n"
                                               "\r\n");
    EXPECT_EQ(shout_close(s.get()), 0);
    EXPECT_EQ(shout_get_state(s.get()), ShoutStateUnconnected);
}

TEST(StreamLogin, HttpLoginWithDefaultsAndEmptyMount) {
    ScriptedServer server(streamtest::IcecastScript());
    Handle s(shout_new());
    shout_set_host(s.get(), "127.0.0.1");
    shout_set_port(s.get(), static_cast<unsigned>(server.port()));
    shout_set_password(s.get(), "pw");
    shout_set_mount(s.get(), "");
    shout_set_format(s.get(), ShoutFormatAac);
    shout_set_nonblocking(s.get(), 1);
    ASSERT_EQ(Login(s.get()), ShoutErrConnected);
    EXPECT_EQ(server.WaitForBytes("\r\n\r\n"), "SOURCE / HTTP/1.0\r\n"
                                               "Authorization: Basic c291cmNlOnB3\r\n"
                                               "User-Agent: libshout/\r\n"
                                               "Content-Type: audio/aacp\r\n"
                                               "ice-name: no name\r\n"
                                               "ice-public: 0\r\n"
                                               "\r\n");
}

TEST(StreamLogin, IcyLoginBytesGoToTheNextPort) {
    auto ports = StartShoutcast(streamtest::ShoutcastScript("hackme"));
    ASSERT_TRUE(ports.source);
    Handle s = NewHandle(ports.base->port(), ShoutProtocolIcy, ShoutFormatAac);
    ASSERT_EQ(Login(s.get()), ShoutErrConnected);
    const std::string request = ports.source->WaitForBytes("\n\n");
    EXPECT_EQ(request, "hackme\n"
                       "icy-name:Test Stream\n"
                       "icy-url:http://example.org/\n"
                       "icy-irc:\nicy-aim:icy-icq:\n"
                       "icy-pub:0\n"
                       "icy-genre:Live Radio\n"
                       "icy-br:128\n"
                       "content-type:audio/aacp\n\n");
    EXPECT_NE(request.find(std::string("icy-irc:\nicy-aim:icy-icq:\n", 26)), std::string::npos);
    EXPECT_TRUE(ports.base->Received().empty()) << "the source login uses base + 1 only";
}

TEST(StreamLogin, MetadataRequestLines) {
    {
        ScriptedServer server(streamtest::IcecastScript());
        Handle s = NewHandle(server.port(), ShoutProtocolHttp);
        shout_metadata_t *m = shout_metadata_new();
        shout_metadata_add(m, "song", "Hello World & more");
        EXPECT_EQ(shout_set_metadata(s.get(), m), 0);
        EXPECT_EQ(server.WaitForBytes("\r\n\r\n"),
                  "GET /admin/metadata?mode=updinfo&mount=/live&song=Hello%20World%20%26%20more "
                  "HTTP/1.0\r\n"
                  "User-Agent: libshout/\r\n"
                  "Authorization: Basic c291cmNlOmhhY2ttZQ==\r\n"
                  "\r\n");
        shout_metadata_free(m);
    }
    {
        // SHOUTcast: admin.cgi on the base port, the password in the query.
        auto ports = StartShoutcast(streamtest::ShoutcastScript("p&w#d %x"));
        ASSERT_TRUE(ports.source);
        Handle s = NewHandle(ports.base->port(), ShoutProtocolIcy);
        shout_set_password(s.get(), "p&w#d %x");
        shout_metadata_t *m = shout_metadata_new();
        shout_metadata_add(m, "song", "Orvi Live");
        EXPECT_EQ(shout_set_metadata(s.get(), m), 0);
        EXPECT_EQ(ports.base->WaitForBytes("\r\n\r\n"),
                  "GET /admin.cgi?mode=updinfo&pass=p%26w%23d%20%25x&song=Orvi%20Live HTTP/1.0\r\n"
                  "User-Agent: libshout/ (Mozilla compatible)\r\n"
                  "\r\n");
        EXPECT_TRUE(ports.source->Received().empty());
        shout_metadata_free(m);
    }
}

TEST(StreamLogin, MetadataFailures) {
    Handle s = NewHandle(streamtest::SilentListener().port(), ShoutProtocolHttp);
    shout_metadata_t *empty = shout_metadata_new();
    EXPECT_EQ(shout_set_metadata(s.get(), empty), ShoutErrMalloc) << "nothing to encode";
    EXPECT_EQ(shout_set_metadata(s.get(), nullptr), ShoutErrInsane);
    shout_metadata_add(empty, "song", "x");
    // The listener above is closed again: the connect is refused.
    EXPECT_EQ(shout_set_metadata(s.get(), empty), ShoutErrNoConnect);
    shout_metadata_free(empty);
}

TEST(StreamLogin, LineBreaksInTextsNeverReachTheWire) {
    auto check = [](const std::string &request) {
        EXPECT_FALSE(request.empty());
        EXPECT_EQ(request.find("\nX-Injected"), std::string::npos) << request;
        EXPECT_EQ(request.find("\rX-Injected"), std::string::npos) << request;
    };
    auto setTexts = [](shout_t *s) {
        shout_set_mount(s, "live\r\nX-Injected: mount");
        shout_set_name(s, "name\r\nX-Injected: name");
        shout_set_password(s, "pw\r\nX-Injected: password");
        shout_set_user(s, "user\nX-Injected: user");
        shout_set_url(s, "http://x/\rX-Injected: url");
        shout_set_genre(s, "genre\nX-Injected: genre");
        shout_set_audio_info(s, "bitrate", "128\r\nX-Injected: bitrate");
    };
    {
        ScriptedServer server(streamtest::IcecastScript());
        Handle s = NewHandle(server.port(), ShoutProtocolHttp);
        setTexts(s.get());
        ASSERT_EQ(Login(s.get()), ShoutErrConnected);
        const std::string login = server.WaitForBytes("\r\n\r\n");
        check(login);
        EXPECT_EQ(login.rfind("SOURCE /liveX-Injected: mount HTTP/1.0\r\n", 0), 0u) << login;
        shout_metadata_t *m = shout_metadata_new();
        shout_metadata_add(m, "song", "t");
        ASSERT_EQ(shout_set_metadata(s.get(), m), 0);
        shout_metadata_free(m);
        check(server.WaitForBytes("GET "));
    }
    {
        auto ports = StartShoutcast(streamtest::ShoutcastScript("pwX-Injected: password"));
        ASSERT_TRUE(ports.source);
        Handle s = NewHandle(ports.base->port(), ShoutProtocolIcy);
        setTexts(s.get());
        ASSERT_EQ(Login(s.get()), ShoutErrConnected) << "the password is sent without breaks";
        check(ports.source->WaitForBytes("\n\n"));
        shout_metadata_t *m = shout_metadata_new();
        shout_metadata_add(m, "song", "t");
        ASSERT_EQ(shout_set_metadata(s.get(), m), 0);
        shout_metadata_free(m);
        check(ports.base->WaitForBytes("GET "));
    }
}

struct AnswerCase {
    const char *name;
    int protocol;
    std::vector<std::string> parts;
    int expected;
};

TEST(StreamLogin, ScriptedAnswers) {
    const AnswerCase cases[] = {
        {"200", ShoutProtocolHttp, {"HTTP/1.0 200 OK\r\n\r\n"}, ShoutErrConnected},
        {"200 with headers",
         ShoutProtocolHttp,
         {"HTTP/1.0 200 OK\r\nServer: Icecast 2.4.4\r\nConnection: Keep-Alive\r\n\r\n"},
         ShoutErrConnected},
        {"401",
         ShoutProtocolHttp,
         {"HTTP/1.0 401 Authentication Required\r\n\r\n"},
         ShoutErrNoLogin},
        {"500", ShoutProtocolHttp, {"HTTP/1.0 500 Internal Server Error\r\n\r\n"}, ShoutErrNoLogin},
        {"not http", ShoutProtocolHttp, {"Who are you?\r\n\r\n"}, ShoutErrNoLogin},
        {"icy OK2", ShoutProtocolIcy, {"OK2\r\nicy-caps:11\r\n\r\n"}, ShoutErrConnected},
        {"icy refused", ShoutProtocolIcy, {"invalid password\r\n\r\n"}, ShoutErrNoLogin},
        {"reply in pieces",
         ShoutProtocolHttp,
         {"HTTP/1.0 2", "00 OK\r\n", "\r", "\n"},
         ShoutErrConnected},
        {"closed before the empty line",
         ShoutProtocolHttp,
         {"HTTP/1.0 200 OK\r\n"},
         ShoutErrSocket},
        {"closed at once", ShoutProtocolHttp, {}, ShoutErrSocket},
        {"endless answer", ShoutProtocolHttp, {std::string(20000, 'x')}, ShoutErrNoLogin},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedServer server([&c](ServerConnection &conn) {
            if (!conn.ReadUntil(c.protocol == ShoutProtocolIcy ? "\n\n" : "\r\n\r\n")) {
                return;
            }
            for (const auto &part : c.parts) {
                conn.Write(part);
                std::this_thread::sleep_for(30ms);
            }
            if (c.expected == ShoutErrConnected) {
                conn.Sink();
            }
        });
        ASSERT_TRUE(server.ok());
        const int port = c.protocol == ShoutProtocolIcy ? server.port() - 1 : server.port();
        Handle s = NewHandle(port, c.protocol);
        EXPECT_EQ(Login(s.get()), c.expected);
        if (c.expected == ShoutErrNoLogin) {
            // The socket stays open until the close.
            EXPECT_EQ(shout_get_state(s.get()), ShoutStateResponsePending);
        }
        shout_close(s.get());
    }
}

TEST(StreamLogin, SplitAnswerCompletesOnlyWithTheEmptyLine) {
    std::atomic<bool> second{false};
    ScriptedServer server([&second](ServerConnection &conn) {
        conn.ReadUntil("\r\n\r\n");
        conn.Write("HTTP/1.0 200 OK\r\nServer: test\r\n");
        while (!second) {
            std::this_thread::sleep_for(5ms);
        }
        conn.Write("\r\n");
        conn.Sink();
    });
    Handle s = NewHandle(server.port(), ShoutProtocolHttp);
    ASSERT_EQ(shout_open(s.get()), ShoutErrBusy);
    for (int i = 0; i < 50; ++i) {
        std::this_thread::sleep_for(4ms);
        ASSERT_EQ(shout_get_connected(s.get()), ShoutErrBusy) << "poll " << i;
    }
    EXPECT_EQ(shout_get_state(s.get()), ShoutStateResponsePending);
    second = true;
    int rc = ShoutErrBusy;
    for (int i = 0; i < 1000 && rc == ShoutErrBusy; ++i) {
        std::this_thread::sleep_for(2ms);
        rc = shout_get_connected(s.get());
    }
    EXPECT_EQ(rc, ShoutErrConnected);
}

TEST(StreamLogin, BlockingModeFinishesInOpen) {
    ScriptedServer server(streamtest::IcecastScript());
    Handle s = NewHandle(server.port(), ShoutProtocolHttp);
    shout_set_nonblocking(s.get(), 0);
    EXPECT_EQ(shout_open(s.get()), 0);
    EXPECT_EQ(shout_get_connected(s.get()), ShoutErrConnected);
}

TEST(StreamLogin, FormatOtherThanMpegOrAacEndsTheLogin) {
    ScriptedServer server(streamtest::IcecastScript());
    Handle s = NewHandle(server.port(), ShoutProtocolHttp, 7);
    EXPECT_EQ(Login(s.get()), ShoutErrInsane);
    EXPECT_EQ(shout_get_state(s.get()), ShoutStateUnconnected);
}

} // namespace
