// The engine facade and core: Init and its sub-objects through the factory,
// connection calls, the status poll per protocol, results for missing
// sub-objects, the file player's hook and the facade's level and quality
// reads.
#include "tests/engine/core/EngineCoreTestKit.h"
#include "tests/support/FreePort.h"
#include "tests/support/TempDir.h"

#include "engine/dsp/ConnectionQuality.h"
#include "engine/base/EngineOptions.h"
#include "engine/send/Sender.h"
#include "engine/base/Trace.h"
#include "engine/core/live2lib.h"
#include "engine/core/livelib.h"
#include "engine/receive/liveudp.h"
#include "stations/StationProfile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

using namespace coretest;

namespace {

// Builds a hello as a 12-byte RTP header (version 2, payload type 97, sequence 1, timestamp 0)
// whose SSRC field carries the number, followed by the name as payload. The name has no
// terminator, so the packet length alone ends it: number 1 with name "x" gives 13 bytes.
std::vector<uint8_t> RelayHello(int32_t number, const std::string &name) {
    std::vector<uint8_t> p = {0x80, 97, 0, 1, 0, 0, 0, 0};
    // Most significant byte first, as RTP wants it: 4711 goes out as 00 00 12 67, and -5 as FF FF
    // FF FB.
    for (int shift = 24; shift >= 0; shift -= 8) {
        p.push_back(static_cast<uint8_t>(number >> shift));
    }
    p.insert(p.end(), name.begin(), name.end());
    return p;
}

// Builds a media packet with payload type 11, a big-endian sequence number and the fixed SSRC 01
// 02 03 04. 64 samples make 12 + 128 = 140 bytes.
std::vector<uint8_t> L16Packet(int seq, int samples) {
    std::vector<uint8_t> p = {
        0x80, 11, static_cast<uint8_t>(seq >> 8), static_cast<uint8_t>(seq), 0, 0, 0, 0, 1, 2,
        3,    4};
    // resize fills only the bytes it adds, so the header stays and each sample reads 0x1010.
    p.resize(12 + 2 * samples, 0x10);
    return p;
}

class EngineCore : public ::testing::Test {
  protected:
    // The packet list is static and outlives each test, so what an earlier test sent has to be
    // dropped here.
    void SetUp() override { SentPackets().clear(); }
    int Receive(const std::vector<uint8_t> &p) {
        return engine->ReceiveUDP(p.data(), static_cast<int>(p.size()));
    }
    live2lib &core() { return *engine->Core(); }

    // Members are destroyed in reverse order, so the factory, whose address the engine was given,
    // also outlives the engine.
    FakeFactory factory;
    // Before the engine, so the engine (which points at it) goes first.
    initlive config = HeadlessConfig(ProtocolRTP);
    std::unique_ptr<livelib> engine = std::make_unique<livelib>(&factory);
};

// On a relay connection GetStatus hands out each event once: 1 for a hello with the caller's name,
// 2 for media, 0 for nothing new. Results 0 and 2 also set the text to null, which is why the text
// starts as a non-null marker.
TEST_F(EngineCore, RelayStatusReportsHelloAndMediaOnceWithoutSipOrStream) {
    config.protocol = ProtocolVemla;
    ASSERT_EQ(engine->Init(&config), 0);
    EXPECT_EQ(core().SipEndpoint(), nullptr);
    EXPECT_EQ(core().StreamClient(), nullptr);

    const char *text = "untouched";
    EXPECT_EQ(engine->GetStatus(&text, nullptr), 0);
    EXPECT_EQ(text, nullptr);

    EXPECT_EQ(Receive(RelayHello(4711, "Studio A")), 0);
    EXPECT_EQ(engine->GetStatus(&text, nullptr), 1);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "Studio A");

    // A second hello arrives while the caller still holds the first name:
    // the name it reads stays the first one until it polls again.
    EXPECT_EQ(Receive(RelayHello(4712, "Studio B")), 0);
    EXPECT_STREQ(text, "Studio A");
    EXPECT_EQ(engine->GetStatus(&text, nullptr), 1);
    EXPECT_STREQ(text, "Studio B");

    // Media after the hellos is an event of its own. The poll that reports it uses it up, so the
    // next one is back at 0.
    EXPECT_EQ(Receive(L16Packet(7, 64)), 0);
    EXPECT_EQ(engine->GetStatus(&text, nullptr), 2);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(engine->GetStatus(&text, nullptr), 0);
}

// With an empty payload the status text falls back to the SSRC field as a signed decimal: FF FF FF
// FB comes back as "-5", not as 4294967291.
TEST_F(EngineCore, HelloWithoutNameGivesTheNumber) {
    config.protocol = ProtocolVemla;
    ASSERT_EQ(engine->Init(&config), 0);
    EXPECT_EQ(Receive(RelayHello(-5, "")), 0);
    const char *text = nullptr;
    EXPECT_EQ(engine->GetStatus(&text, nullptr), 1);
    EXPECT_STREQ(text, "-5");
}

// Plain RTP has no status to poll. The result is -1 and the caller's text pointer is not written,
// unlike the relay's 0, which sets it to null.
TEST_F(EngineCore, StatusOfPlainRtpIsNothingAndLeavesTheText) {
    ASSERT_EQ(engine->Init(&config), 0);
    const char *text = "untouched";
    EXPECT_EQ(engine->GetStatus(&text, nullptr), -1);
    EXPECT_STREQ(text, "untouched");
}

// Runs one engine through four protocols. For RTP and multicast source, Connect sets the send port
// to -1 and ConnectOff sends at least one packet; for both SRT directions the port stays at 5004
// and ConnectOff sends nothing.
TEST_F(EngineCore, ConnectAndConnectOffByProtocol) {
    struct Case {
        int protocol;
        int sendportAfterConnect;
        bool stopPackets;
    };
    for (const Case &c :
         {Case{ProtocolRTP, -1, true}, Case{ProtocolMulticastSource, -1, true},
          Case{ProtocolSRTSend, 5004, false}, Case{ProtocolSRTReceive, 5004, false}}) {
        SCOPED_TRACE(c.protocol);
        // Assigns into the same record the engine points at. This also puts the port back to 5004,
        // which an earlier case may have left at -1.
        config = HeadlessConfig(c.protocol);
        ASSERT_EQ(engine->Init(&config), 0);
        EXPECT_EQ(engine->Connect(), 0);
        EXPECT_EQ(config.sendport, c.sendportAfterConnect);
        // Cleared after Connect, so that what is found below can only come from ConnectOff.
        SentPackets().clear();
        engine->ConnectOff();
        EXPECT_EQ(!SentPackets().empty(), c.stopPackets);
    }
}

// Each Init builds a new receiver and, for SIP, a new endpoint, while the sender object stays the
// same one. Callers may therefore keep a sender pointer across Init, but not an endpoint pointer.
TEST_F(EngineCore, SecondInitReplacesReceiverAndEndpointButKeepsSender) {
    config.protocol = ProtocolSIP;
    ASSERT_EQ(engine->Init(&config), 0);
    const livemic *sender = core().Sender();
    ASSERT_NE(factory.sip, nullptr);
    EXPECT_EQ(core().SipEndpoint(), factory.sip);
    // The old receiver has a hello waiting; a new one has nothing.
    config.protocol = ProtocolVemla;
    ASSERT_EQ(engine->Init(&config), 0);
    // The length 13 is the 12-byte header plus the one-byte name. The hello is deliberately not
    // polled, so it would show up later if its receiver survived.
    ASSERT_EQ(engine->ReceiveUDP(RelayHello(1, "x").data(), 13), 0);

    config.protocol = ProtocolSIP;
    ASSERT_EQ(engine->Init(&config), 0);
    ASSERT_EQ(engine->Init(&config), 0);
    // One endpoint from the first Init and two from the pair just above; the relay Init in between
    // made none. Two SIP Inits in a row thus do not share an endpoint.
    EXPECT_EQ(factory.sipMade, 3);
    EXPECT_EQ(core().SipEndpoint(), factory.sip);
    EXPECT_EQ(core().Sender(), sender);
    config.protocol = ProtocolVemla;
    ASSERT_EQ(engine->Init(&config), 0);
    const char *text = nullptr;
    // A result of 1 here would mean that the hello received earlier had outlived its receiver.
    EXPECT_EQ(engine->GetStatus(&text, nullptr), 0);

    config.protocol = ProtocolRTP;
    ASSERT_EQ(engine->Init(&config), 0);
    EXPECT_EQ(core().SipEndpoint(), nullptr);
}

// Options set before any endpoint exists are remembered and replayed into each endpoint that Init
// makes. The answer mode follows as the last option, taken from the station and not from
// setOption.
TEST_F(EngineCore, NewEndpointGetsKeptOptionsInOrderThenAnswerMode) {
    const std::vector<std::pair<int, int>> kept = {
        {OptionSipTransport, 1}, {OptionSipIPv6, 1},        {OptionDefaultUser, 1},
        {OptionSipDscp, 46},     {OptionSipSrv, 1},         {OptionSessionTimer, 1},
        {OptionSipDnsCache, 0},  {OptionAcceptReInvite, 0}, {OptionClearMode, 1},
    };
    // The same list drives the setters and serves as the expected log, so its order matters in
    // both places.
    for (const auto &[option, value] : kept) {
        engine->setOption(option, value);
    }
    engine->setOption(OptionAnswerMode, 0); // not kept: Init decides

    struct Case {
        uint8_t answerMode;
        int option4;
    };
    // Station answer mode 0 is passed on as 0, while 255 and 1 both become 2.
    for (const Case &c : {Case{0, 0}, Case{255, 2}, Case{1, 2}}) {
        SCOPED_TRACE(int(c.answerMode));
        StationProfile station{};
        station.protocol = ProtocolSIP;
        station.encoder = EncoderL16;
        station.channels = 1;
        station.sampleRate = 48000;
        station.answerMode = c.answerMode;
        std::strcpy(station.server, "studio@example.org");
        config.station = &station;
        ASSERT_EQ(engine->Init(&config), 0);
        ASSERT_NE(factory.sip, nullptr);
        auto expected = kept;
        expected.push_back({OptionAnswerMode, c.option4});
        // Each Init makes a fresh fake with an empty log, so the comparison covers exactly ten
        // entries: the nine kept ones and the answer mode. A repeated, missing or reordered option
        // fails it.
        EXPECT_EQ(factory.sip->options, expected);
    }
}

// Another station chosen while the engine lives: ReInit takes it as Init
// does, and a station of another kind gets its own sub-objects.
TEST_F(EngineCore, ReInitTakesTheStationChosenSince) {
    // The stations a, b and c live to the end of the test because config holds only a pointer to
    // the current one.
    StationProfile a{};
    a.protocol = ProtocolRTP;
    a.encoder = EncoderL16;
    a.channels = 1;
    a.sampleRate = 48000;
    a.jitter = 40;
    a.qos = 10;
    a.ptime = 10;
    std::strcpy(a.server, "192.0.2.5:5004");
    std::strcpy(a.stunServer, "stun.a.example");
    config.station = &a;
    ASSERT_EQ(engine->Init(&config), 0);
    ASSERT_EQ(core().Receiver()->JitterMinMs(), 40);
    ASSERT_EQ(factory.sipMade, 0);

    StationProfile b = a;
    b.protocol = ProtocolSIP;
    // The low 16 bits hold the minimum and the high 16 bits the maximum jitter. Here the maximum
    // (80) is below the minimum (120), and the receiver is expected to report both as given,
    // without swapping them.
    b.jitter = 120 | (80u << 16);
    b.qos = 34;
    b.ptime = 20;
    std::strcpy(b.server, "studio@192.0.2.7");
    std::strcpy(b.stunServer, "stun.b.example:3479");
    config.station = &b;
    ASSERT_EQ(engine->ReInit(), 0);
    // ReInit copies the station's values into the record the caller passed to Init, so they can be
    // read back from config.
    EXPECT_EQ(config.protocol, ProtocolSIP);
    EXPECT_EQ(config.jitter, b.jitter);
    EXPECT_EQ(config.qos, 34);
    EXPECT_EQ(config.ptime, 20);
    EXPECT_STREQ(config.stunserver, "stun.b.example:3479");
    EXPECT_STREQ(config.server, "studio@192.0.2.7");
    EXPECT_EQ(core().Receiver()->JitterMinMs(), 120);
    EXPECT_EQ(core().Receiver()->JitterMaxMs(), 80);
    ASSERT_EQ(factory.sipMade, 1); // a SIP station has its endpoint
    EXPECT_NE(core().SipEndpoint(), nullptr);

    // Another SIP station: the same endpoint, the new values.
    StationProfile c = b;
    c.jitter = 60;
    config.station = &c;
    ASSERT_EQ(engine->ReInit(), 0);
    // The count staying at 1 is the difference from Init, which makes a new endpoint each time:
    // ReInit keeps an endpoint that already exists.
    EXPECT_EQ(factory.sipMade, 1);
    EXPECT_EQ(core().Receiver()->JitterMinMs(), 60);
}

// A status word carries the event in its low 16 bits and a code above it: (200 << 16) | 3 is event
// 3 with code 200. For events 3 and 7 the engine also copies the endpoint's far address and port
// into config; the word and text are passed on in every case here.
TEST_F(EngineCore, SipStatusCopiesFarAddressOnlyForEvents3And7) {
    config.protocol = ProtocolSIP;
    ASSERT_EQ(engine->Init(&config), 0);
    struct Case {
        int word;
        bool copies;
    };
    for (const Case &c :
         {Case{(200 << 16) | 3, true}, Case{(180 << 16) | 7, true}, Case{(200 << 16) | 5, false},
          Case{(0xFFFF << 16) | 12, false}, Case{-1, false}}) {
        SCOPED_TRACE(c.word);
        // Values the fake never supplies, so that a copy, or its absence, can be seen in each
        // round.
        config.sendaddress = nullptr;
        config.sendport = 1;
        factory.sip->statusWord = c.word;
        const char *text = nullptr;
        EXPECT_EQ(engine->GetStatus(&text, nullptr), c.word);
        EXPECT_STREQ(text, "Far Name");
        if (c.copies) {
            ASSERT_NE(config.sendaddress, nullptr);
            EXPECT_STREQ(config.sendaddress, "192.0.2.7");
            EXPECT_EQ(config.sendport, 6008);
        } else {
            EXPECT_EQ(config.sendaddress, nullptr);
            EXPECT_EQ(config.sendport, 1);
        }
    }
}

TEST_F(EngineCore, SipConnectTakeCallAndCallControl) {
    config.protocol = ProtocolSIPVideo;
    ASSERT_EQ(engine->Init(&config), 0);
    // This reference holds only while no further Init runs, since Init replaces the endpoint.
    FakeSipEndpoint &sip = *factory.sip;

    sip.connectResult = -1;
    EXPECT_EQ(engine->Connect(), -1);
    sip.connectResult = 0;
    // 99 is a marker: a successful SIP Connect resets the port to 0, as the far side's port comes
    // later.
    config.sendport = 99;
    EXPECT_EQ(engine->Connect(), 0);
    EXPECT_EQ(config.sendport, 0);

    // The endpoint's TakeCall returns a port when it succeeds and a negative value when it fails.
    // The engine turns 6010 into result 0 and stores the port and address, but hands -3 back and
    // leaves the stored port alone.
    EXPECT_EQ(engine->TakeCall(), 0);
    EXPECT_EQ(config.sendport, 6010);
    EXPECT_STREQ(config.sendaddress, "192.0.2.9");
    sip.takeCallResult = -3;
    EXPECT_EQ(engine->TakeCall(), -3);
    EXPECT_EQ(config.sendport, 6010);

    // 7 and 3 are the fake's fixed answers and show that the endpoint's results are passed through
    // unchanged.
    EXPECT_EQ(engine->CallDecline(), 7);
    EXPECT_EQ(engine->getPresence(nullptr), 3);
    engine->CallOff();
    EXPECT_EQ(sip.callOffs, 1);
    SentPackets().clear();
    engine->ConnectOff();
    EXPECT_EQ(sip.connectOffs, 1);
    // With SIP, ending the connection is the endpoint's job, so the engine sends no stop packets
    // of its own.
    EXPECT_TRUE(SentPackets().empty());
}

// A factory that returns no endpoint does not make Init fail. Calls that need one then return -1,
// except CallDecline and getPresence, which return 0.
TEST_F(EngineCore, SipCallsWithoutEndpoint) {
    factory.makeSip = false;
    config.protocol = ProtocolSIP;
    ASSERT_EQ(engine->Init(&config), 0);
    const char *text = "untouched";
    EXPECT_EQ(engine->GetStatus(&text, nullptr), -1);
    EXPECT_EQ(engine->Register(), -1);
    EXPECT_EQ(engine->Connect(), -1);
    EXPECT_EQ(engine->TakeCall(), -1);
    EXPECT_EQ(engine->CallDecline(), 0);
    EXPECT_EQ(engine->getPresence(nullptr), 0);
    // These calls return nothing, so the check is that they get through without an endpoint.
    engine->CallOff();
    engine->setPresence(static_cast<PresenceStatus>(1));
    engine->SetSubscriptionNames(nullptr, nullptr);
    EXPECT_EQ(engine->KeepAlive(1), -1);
    SentPackets().clear();
    engine->ConnectOff();
    EXPECT_TRUE(SentPackets().empty());
}

// With a stream client, Connect returns the client's login result, and ConnectOff stops the client
// instead of sending packets.
TEST_F(EngineCore, StreamClientLoginLossAndStop) {
    config.protocol = ProtocolIcecast;
    config.encoder = EncoderNoEncoding;
    ASSERT_EQ(engine->Init(&config), 0);
    FakeStreamClient &stream = *factory.stream;
    EXPECT_EQ(core().StreamClient(), &stream);

    EXPECT_EQ(engine->Connect(), -14);
    // The send port becomes -1 even though the login failed.
    EXPECT_EQ(config.sendport, -1);
    stream.startResult = 0;
    EXPECT_EQ(engine->Connect(), 0);

    const char *text = "untouched";
    EXPECT_EQ(engine->GetStatus(&text, nullptr), -1);
    EXPECT_STREQ(text, "untouched");
    // The loss is taken when it is read: one poll gives 0 with a null text, and the next is back
    // at -1.
    stream.lost = true;
    EXPECT_EQ(engine->GetStatus(&text, nullptr), 0);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(engine->GetStatus(&text, nullptr), -1);

    SentPackets().clear();
    engine->ConnectOff();
    EXPECT_EQ(stream.stops, 1);
    EXPECT_TRUE(SentPackets().empty());
}

// Uses an engine built without a test factory, so the real sub-objects are made. One engine runs
// through all protocols, which also checks that a change of protocol drops the stream client.
TEST_F(EngineCore, ProductFactoryMakesStreamClientBelow32AndSipEndpointFor34And39) {
    livelib product;
    // A closed local port: the real stream client's login result comes back.
    const std::string server =
        "127.0.0.1:" + std::to_string(testsupport::FreeLoopbackPort(testsupport::PortKind::Tcp));
    config.protocol = ProtocolIcecast;
    config.encoder = EncoderNoEncoding;
    // config keeps only the pointer, so the string has to stay alive while this address is in use.
    config.server = server.c_str();
    config.mount = "/live";
    ASSERT_EQ(product.Init(&config), 0);
    EXPECT_NE(product.Core()->StreamClient(), nullptr);
    EXPECT_EQ(product.Core()->SipEndpoint(), nullptr);
    EXPECT_EQ(product.Connect(), -14);
    EXPECT_EQ(config.sendport, -1);
    const char *text = "untouched";
    EXPECT_EQ(product.GetStatus(&text, nullptr), -1);
    product.ConnectOff();

    struct Row {
        int protocol;
        bool sip;
    };
    const Row rows[] = {{ProtocolSIP, true}, {ProtocolSIPVideo, true}, {ProtocolRTP, false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.protocol);
        config.protocol = row.protocol;
        // No station address: the endpoint exists but cannot call.
        config.server = "";
        ASSERT_EQ(product.Init(&config), 0);
        EXPECT_EQ(product.Core()->StreamClient(), nullptr);
        EXPECT_EQ(product.Core()->SipEndpoint() != nullptr, row.sip);
        EXPECT_EQ(product.Connect(), row.sip ? -1 : 0);
        if (row.sip) {
            EXPECT_EQ(product.GetStatus(&text, nullptr), -1);
        }
        product.ConnectOff();
    }
    // The default factory supplies no file player: starting one fails with -1, the status is null
    // and the buffer check gives 0.
    EXPECT_EQ(product.PlayInit(initplay{}), -1);
    EXPECT_EQ(product.PlayStatus(), nullptr);
    EXPECT_EQ(product.PlayCheck(), 0);
}

// The player overwrites the block on its way to the sender, while the block returned for recording
// keeps the microphone signal. The player's constant 0x12340000 makes the two easy to tell apart.
TEST_F(EngineCore, PlayingFileIsSentWhileOwnInputStaysInTheRecord) {
    ASSERT_EQ(engine->Init(&config), 0);
    engine->SetProcessing(ChainOnly(), 0, 0, 0);
    ASSERT_EQ(engine->PlayInit(initplay{}), 0);
    engine->PlayRun(true);
    EXPECT_TRUE(factory.player->running);

    std::vector<int32_t> block(480);
    for (int n = 0; n < 20; ++n) {
        for (size_t i = 0; i < block.size(); ++i) {
            // The index runs on across blocks, so the sine has no phase jump. A block of 480
            // samples is ten whole periods of 1000 Hz at 48 kHz, so the last block can be fed
            // again below without a break.
            block[i] = Sine(0.25, 1000, 48000, long(n * block.size() + i));
        }
        const int32_t *record = engine->ASIOAudioIn(block.data(), 480, true);
        EXPECT_NE(record[100], factory.player->value);
    }
    ASSERT_FALSE(SentPackets().empty());
    for (const auto &packet : SentPackets()) {
        for (int16_t s : L16Payload(packet)) {
            // The upper 16 bits of the constant are 0x1234, or 4660, so sent samples have to lie
            // between 4656 and 4664.
            ASSERT_NEAR(s, factory.player->value >> 16, 4); // rate conversion and dither
        }
    }

    engine->PlayRun(false);
    SentPackets().clear();
    for (int n = 0; n < 10; ++n) {
        engine->ASIOAudioIn(block.data(), 480, true);
    }
    ASSERT_FALSE(SentPackets().empty());
    // Looks at the last packet because it is the furthest from the moment the player stopped.
    EXPECT_GT(std::abs(L16Payload(SentPackets().back())[50] - (factory.player->value >> 16)), 4);
}

// The trace level and file name are global, so both are saved first and put back before the
// checks. Each engine lives in its own braces, so its destructor runs before the level changes
// again.
TEST(EngineFacade, TracesStartAndEndAtLevel2) {
    testsupport::TempDir dir;
    const std::string file = dir.File("libtrace.txt");
    char previous[kTraceFileNameBytes];
    // Copies the characters, because the next call changes the global name.
    std::memcpy(previous, TraceFileName, sizeof previous);
    SetTraceFileName(file.c_str());
    const int level = TraceLevel.exchange(2);
    { livelib engine; }
    TraceLevel = 1;
    { livelib quiet; }
    TraceLevel = level;
    SetTraceFileName(previous);

    const std::string text = testsupport::ReadFile(file);
    // Equal first and last positions mean one entry at most, so the engine made at level 1 wrote
    // none. They would also be equal if the text were missing, hence the next check.
    EXPECT_EQ(text.find("Start livelib"), text.rfind("Start livelib")) << text;
    EXPECT_NE(text.find("Start livelib"), std::string::npos) << text;
    EXPECT_NE(text.find("End livelib"), std::string::npos) << text;
    EXPECT_LT(text.find("Start livelib"), text.find("End livelib"));
}

// Without Init there is no receiver. The level reads then give 79 for both channels, and the hold
// array may be null.
TEST(EngineFacade, NetLevelWithoutReceiverIsTheBottom) {
    livelib engine;
    int hold[2] = {0, 0};
    int current[2] = {0, 0};
    engine.GetNetLevel(hold, current);
    EXPECT_EQ(hold[0], 79);
    EXPECT_EQ(hold[1], 79);
    EXPECT_EQ(current[0], 79);
    EXPECT_EQ(current[1], 79);
    current[0] = 0;
    engine.GetNetLevel(nullptr, current);
    EXPECT_EQ(current[0], 79);

    ConnectionQuality far{}, local{};
    // Starts from nonzero counts to show that the call resets them rather than leaving old values
    // behind.
    far.errors = local.errors = 5;
    engine.GetConnectionQuality(&far, &local);
    EXPECT_EQ(far.jitterratio, -1);
    EXPECT_EQ(local.jitterratio, -1);
    EXPECT_EQ(far.errors, 0);
    EXPECT_EQ(local.errors, 0);
}

TEST_F(EngineCore, FarQualityIsLeftAloneWithNoEncoding) {
    // A sender with quality reports makes packets that carry its report.
    livelib far;
    ASSERT_EQ(far.Init(&config), 0);
    std::vector<int32_t> block(960, 0);
    for (int n = 0; n < 10; ++n) {
        far.ASIOAudioIn(block.data(), 960, true);
    }
    // A copy, not a reference: the engine under test sends into the same list, and growth there
    // would disturb the loop over these packets.
    const auto packets = SentPackets();
    ASSERT_FALSE(packets.empty());

    struct Case {
        int encoder;
        bool farWritten;
    };
    // The engine keeps pointing at the record it was given, so every record
    // lives until the engine is gone.
    const Case cases[] = {Case{EncoderNoEncoding, false}, Case{EncoderL16, true}};
    initlive own[2] = {HeadlessConfig(ProtocolRTP), HeadlessConfig(ProtocolRTP)};
    for (int i = 0; i < 2; ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.encoder);
        own[i].encoder = c.encoder;
        ASSERT_EQ(engine->Init(&own[i]), 0);
        for (const auto &p : packets) {
            Receive(p);
        }
        ConnectionQuality farQ{}, localQ{};
        engine->GetConnectionQuality(&farQ, &localQ);
        // A jitter ratio of -1 means no far report. The same packets are fed in both cases, so
        // only the encoder setting decides; the local values come from the receiver either way.
        EXPECT_EQ(farQ.jitterratio != -1, c.farWritten);
        EXPECT_EQ(localQ.packetrate, core().Receiver()->Quality().packetsPerSecond);
        EXPECT_EQ(localQ.bufferms, core().Receiver()->BufferMs());
    }
    // The engine is a fixture member and would outlive the local records it points at, so it is
    // destroyed here first.
    engine.reset();
}

} // namespace
