// Both sides of the single-instance hand-over, without the program: a later
// start writing to a server, and the running instance reading a connection.
#include "app/SingleInstance.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/UnixSocketPeer.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using std::chrono::milliseconds;

// The explicit length keeps the embedded null bytes. Without it the array would end at the first
// byte and be empty. The 20 counts the written trailing null: 1 + 1 + 10 + 1 + 6 + 1.
const QByteArray kLine("\0\x02/bin/qxnav\0orvi:x\0", 20);

// The name is read from the environment on each call: one process gets a different answer after
// each setenv. The user id appears only in the fallback name, which has no folder in front of it.
TEST(HandOverNames, CarryTheUserAndPreferTheUsersRuntimeFolder) {
    apptest::XdgSandbox sandbox;
    const QString uid = QString::number(::getuid());
    EXPECT_EQ(InstanceMarkerKey(), "orviliveFLipc-" + uid);
    EXPECT_EQ(HandOverServerName(),
              QString::fromStdString(sandbox.runtimeDir()) + "/orviliveFLipc");

    ::setenv("XDG_RUNTIME_DIR", "", 1);
    EXPECT_EQ(HandOverServerName(), "orviliveFLipc-" + uid);
    ::setenv("XDG_RUNTIME_DIR", "relative/run", 1);
    EXPECT_EQ(HandOverServerName(), "orviliveFLipc-" + uid);
    ::setenv("XDG_RUNTIME_DIR", "/nonexistent/run", 1);
    // An absolute path is not enough; a folder that does not exist also gives the fallback.
    EXPECT_EQ(HandOverServerName(), "orviliveFLipc-" + uid);
}

// The time bounds are part of the contract: with nobody listening the call keeps trying for about
// a second before it reports NoInstance, and a server that appears after 300 ms is reached within
// that time.
TEST(HandOverCommandLine, DeliversTheLineOrReportsThatNobodyListened) {
    enum class Peer { Listening, ListeningLate, StaleSocket, Nothing };
    struct Case {
        const char *name;
        Peer peer;
        HandOver expected;
        int minMs, maxMs;
    };
    const Case cases[] = {
        {"a listening instance takes the whole line", Peer::Listening, HandOver::Delivered, 0, 500},
        // Before the fix a refused connect ended the try at once.
        {"an instance that starts listening late is still reached", Peer::ListeningLate,
         HandOver::Delivered, 300, 1000},
        {"the socket file of a crashed instance", Peer::StaleSocket, HandOver::NoInstance, 950,
         1500},
        {"no instance at all", Peer::Nothing, HandOver::NoInstance, 950, 1500},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const std::string path = dir.File("orviliveFLipc");
        std::unique_ptr<apptest::OneShotUnixServer> server;
        if (c.peer == Peer::Listening) {
            server = std::make_unique<apptest::OneShotUnixServer>(path);
            // Gives the server time to listen before the clock starts, so this case does not turn
            // into a late start.
            std::this_thread::sleep_for(milliseconds(50));
        } else if (c.peer == Peer::ListeningLate) {
            server = std::make_unique<apptest::OneShotUnixServer>(path, milliseconds(300));
        } else if (c.peer == Peer::StaleSocket) {
            // Here the path exists but nobody accepts, so connecting is refused, unlike the last
            // case, where there is no file to find.
            apptest::LeaveStaleSocket(path);
        }
        QElapsedTimer clock;
        clock.start();
        const HandOver result = HandOverCommandLine(QString::fromStdString(path), kLine);
        const qint64 tookMs = clock.elapsed();
        EXPECT_TRUE(result == c.expected);
        EXPECT_GE(tookMs, c.minMs);
        EXPECT_LE(tookMs, c.maxMs);
        if (server) {
            // Delivered is only the sender's view; the bytes that arrived are compared as well.
            const std::optional<std::string> received = server->Received(milliseconds(2000));
            ASSERT_TRUE(received.has_value());
            EXPECT_EQ(QByteArray::fromStdString(*received), kLine);
        }
    }
}

// A null byte does not end the message, since the line itself contains some; only the close or the
// time limit does. What arrived before the limit is still returned.
TEST(ReadHandOverMessage, ReadsUntilThePeerClosesOrTheTimeIsUp) {
    struct Case {
        const char *name;
        std::vector<std::string> pieces;
        int gapMs;
        int holdMs;
        QByteArray expected;
        int minMs, maxMs;
    };
    const std::string line = kLine.toStdString();
    const Case cases[] = {
        {"one write", {line}, 0, 0, kLine, 0, 500},
        // Before the fix only the first piece was read.
        {"a line sent in two writes", {line.substr(0, 7), line.substr(7)}, 200, 0, kLine, 150, 800},
        {"a line sent in three writes",
         {line.substr(0, 2), line.substr(2, 5), line.substr(7)},
         100,
         0,
         kLine,
         150,
         800},
        {"nothing, then closed", {}, 0, 0, QByteArray(), 0, 500},
        {"nothing for longer than the wait", {}, 0, 1500, QByteArray(), 950, 1400},
        {"a line, then kept open", {line}, 0, 1500, kLine, 950, 1400},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        apptest::XdgSandbox sandbox;
        QLocalServer server;
        // Qt takes an absolute name as the socket's path, so the plain Unix client can connect to
        // the same string.
        const QString name = QString::fromStdString(sandbox.runtimeDir()) + "/orviliveFLipc";
        ASSERT_TRUE(server.listen(name));
        apptest::UnixSocketClient client(name.toStdString(), c.pieces, milliseconds(c.gapMs),
                                         milliseconds(c.holdMs));
        // No event loop runs here, so this call has to accept the connection.
        ASSERT_TRUE(server.waitForNewConnection(2000));
        QLocalSocket *connection = server.nextPendingConnection();
        ASSERT_NE(connection, nullptr);
        QElapsedTimer clock;
        clock.start();
        const QByteArray message = ReadHandOverMessage(connection);
        const qint64 tookMs = clock.elapsed();
        EXPECT_EQ(message, c.expected);
        EXPECT_GE(tookMs, c.minMs);
        EXPECT_LE(tookMs, c.maxMs);
        // The reader must leave the connection alive, as it is deleted here, ahead of the server
        // that is its parent.
        delete connection;
    }
}

} // namespace
