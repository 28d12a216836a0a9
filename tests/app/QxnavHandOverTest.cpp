// The built program against a listening test: a start while an instance
// runs hands over exactly the packed command line and ends at once; a start
// beside a marker nobody serves becomes the instance.
#include "app/SingleInstance.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/UnixSocketPeer.h"
#include "tests/support/PeerProcess.h"

#include <QElapsedTimer>
#include <QSharedMemory>

#include <gtest/gtest.h>

namespace {

using std::chrono::milliseconds;

const std::string kProgram = QXNAV_PATH;

std::string Packed(const std::vector<std::string> &arguments, size_t keep) {
    std::string line("\0", 1);
    line += static_cast<char>(arguments.size() + 1);
    line += kProgram + '\0';
    for (size_t i = 0; i < arguments.size(); ++i) {
        line += i < keep ? arguments[i] + '\0' : std::string("\0", 1);
        if (i >= keep) {
            break;
        }
    }
    return line;
}

// A later start hands over and ends at once; the bound leaves room for a
// sanitizer build starting on a busy machine (2 s was too short there).
constexpr milliseconds kLaterStartEndsWithin(10000);

// Starts the program and waits until it listens for later starts.
std::unique_ptr<testsupport::PeerProcess> StartInstance(std::vector<std::string> arguments) {
    auto instance = std::make_unique<testsupport::PeerProcess>(kProgram, std::move(arguments));
    std::string error;
    EXPECT_TRUE(instance->Start(&error)) << error;
    const QString name = HandOverServerName();
    EXPECT_TRUE(
        instance->WaitUntil([&name] { return apptest::Listening(name); }, milliseconds(5000)))
        << instance->Log();
    return instance;
}

TEST(Qxnav, ALaterStartHandsOverExactlyItsPackedLine) {
    const std::string past(3000, 'a');
    struct Case {
        const char *name;
        std::vector<std::string> arguments;
        size_t packedWhole; // arguments after the path that fit the budget
    };
    const Case cases[] = {
        {"program path only", {}, 0},
        {"a station URI", {"orvi:Studio%20One@sip.example.org"}, 1},
        {"an argument past the budget ends the line", {past, "orvi:x"}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        apptest::XdgSandbox sandbox;
        QSharedMemory marker(InstanceMarkerKey());
        ASSERT_TRUE(marker.create(1)) << marker.errorString().toStdString();
        apptest::OneShotUnixServer server(HandOverServerName().toStdString());
        std::this_thread::sleep_for(milliseconds(50));

        testsupport::PeerProcess later(kProgram, c.arguments);
        std::string error;
        ASSERT_TRUE(later.Start(&error)) << error;
        EXPECT_EQ(later.Wait(kLaterStartEndsWithin), 0) << later.Log();
        const std::optional<std::string> received = server.Received(kLaterStartEndsWithin);
        ASSERT_TRUE(received.has_value());
        EXPECT_EQ(*received, Packed(c.arguments, c.packedWhole));
    }
}

TEST(Qxnav, TwoStartsMakeOneInstance) {
    apptest::XdgSandbox sandbox;
    const apptest::InstanceMarkerCleanup cleanup(InstanceMarkerKey());
    const std::unique_ptr<testsupport::PeerProcess> first = StartInstance({});

    testsupport::PeerProcess second(kProgram, {"orvi:x"});
    std::string error;
    ASSERT_TRUE(second.Start(&error)) << error;
    EXPECT_EQ(second.Wait(kLaterStartEndsWithin), 0) << second.Log();
    EXPECT_TRUE(first->Running());
}

// Before the fix every start after a crash handed over to nobody and ended.
TEST(Qxnav, AMarkerLeftByACrashedInstanceDoesNotStopTheNextStart) {
    apptest::XdgSandbox sandbox;
    const apptest::InstanceMarkerCleanup cleanup(InstanceMarkerKey());
    StartInstance({})->Kill();
    // Held, so the marker is not removed with its last user meanwhile.
    QSharedMemory marker(InstanceMarkerKey());
    ASSERT_TRUE(marker.attach()) << "the crash left the marker";

    testsupport::PeerProcess next(kProgram, {"orvi:x"});
    std::string error;
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(next.Start(&error)) << error;
    const QString name = HandOverServerName();
    EXPECT_TRUE(next.WaitUntil([&name] { return apptest::Listening(name); }, milliseconds(5000)))
        << next.Log();
    EXPECT_GE(clock.elapsed(), 1000) << "it first tried to hand over for the whole connect time";
    EXPECT_TRUE(next.Running()) << "it became the running instance";
}

} // namespace
