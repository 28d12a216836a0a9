// The packet store: intake results, the header check, slot choice, reading in
// sequence order, duplicates, the SSRC filter, the relay hello and the
// receive state codes.
#include "tests/engine/receive/ReceiverTestSupport.h"

#include "engine/base/EngineOptions.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using rxtest::Harness;
using rxtest::Rtp;
using rxtest::RtpOptions;

constexpr int kUnknownPt = 96; // no codec outside SIP: packets are only stored

std::vector<uint8_t> Bytes(size_t n, uint8_t value = 0x55) {
    return std::vector<uint8_t>(n, value);
}

// One datagram fed to a receiver that already stores three packets, with what must come of it. A
// storedAfter of 4 means the datagram took a slot, 3 that it was dropped.
struct IntakeCase {
    const char *name;
    std::vector<uint8_t> datagram;
    int result;
    int storedAfter; // with three packets stored before
};

// GoogleTest finds this overload by argument-dependent lookup. Without it a failing case would be
// printed as raw bytes of the struct instead of its name.
void PrintTo(const IntakeCase &c, std::ostream *os) { *os << c.name; }

// Takes the vector by value, so the caller's datagram stays as it was. The index is not checked:
// it must lie inside the vector.
std::vector<uint8_t> WithByte(std::vector<uint8_t> v, size_t at, uint8_t value) {
    v[at] = value;
    return v;
}

// Builds one datagram for each way the header check can end. Most broken ones start as a valid
// packet and have a single length or flag field changed, so that only this field can cause the
// refusal. All RTP cases use sequence number 50, clear of the 1 to 3 stored beforehand, so none is
// taken for a copy.
std::vector<IntakeCase> IntakeCases() {
    // Fifteen CSRCs that are really present: 12 + 15 * 4 = 72 bytes of header and nothing behind
    // it. The header is valid, so the packet is empty, not malformed, and still takes a slot.
    RtpOptions manyCsrc;
    manyCsrc.csrcCount = 15;
    std::vector<uint8_t> csrcShort = Rtp(kUnknownPt, 50, {});
    // The low four bits of byte 0 are the CSRC count. The header would now need 72 bytes, but the
    // datagram has 12.
    csrcShort[0] |= 0x0F; // 15 CSRCs announced, none present

    RtpOptions ext;
    ext.extensionProfile = 0x1234;
    ext.extensionWords = Bytes(4);
    std::vector<uint8_t> extensionLong = Rtp(kUnknownPt, 50, Bytes(4), ext);
    // Without CSRCs the extension header starts at byte 12, and its length in words is in bytes 14
    // and 15. Three words would end at 16 + 12 = 28, while the datagram ends at 24. The payload
    // must not be taken for extension words.
    extensionLong[15] = 3; // three words announced, one word and the payload present

    std::vector<uint8_t> extensionHeaderMissing = Rtp(kUnknownPt, 50, {});
    // Sets the extension flag on a datagram of 12 bytes: even the four bytes holding profile and
    // length are missing, so the length must not be read.
    extensionHeaderMissing[0] |= 0x10;

    std::vector<uint8_t> paddingIntoHeader = Rtp(kUnknownPt, 50, Bytes(4));
    // Sets the padding flag; the last byte then gives the padding length. Only 4 bytes follow the
    // fixed header, so removing 10 would leave a negative payload length.
    paddingIntoHeader[0] |= 0x20;
    paddingIntoHeader.back() = 10; // 10 bytes of padding in a 16-byte datagram

    // The extension has to be looked for behind the CSRC list: it starts at 12 + 2 * 4 = 20, and
    // the payload at 20 + 4 + 8 = 32.
    RtpOptions extensionAfterCsrc;
    extensionAfterCsrc.csrcCount = 2;
    extensionAfterCsrc.extensionProfile = 0x1234;
    extensionAfterCsrc.extensionWords = Bytes(8);

    // A STUN binding request (RFC 5389): type 1, no attributes, the magic
    // cookie and a transaction id.
    const std::vector<uint8_t> stun = {0x00, 0x01, 0x00, 0x00, 0x21, 0x12, 0xA4, 0x42, 1,  2,
                                       3,    4,    5,    6,    7,    8,    9,    10,   11, 12};

    // Malformed datagrams are dropped and counted: the three stored packets
    // stay.
    return {
        {"shorter_than_a_header", Bytes(11), ReceiveTooShort, 3},
        {"header_only", Rtp(kUnknownPt, 50, {}), ReceiveEmpty, 4},
        {"rtp_packet", Rtp(kUnknownPt, 50, Bytes(160)), ReceiveStored, 4},
        {"extension_after_csrcs", Rtp(kUnknownPt, 50, Bytes(8), extensionAfterCsrc), ReceiveStored,
         4},
        {"version_1", WithByte(Rtp(kUnknownPt, 50, Bytes(8)), 0, 0x40), ReceiveNotRtp, 3},
        {"stun_binding_request", stun, ReceiveNotRtp, 3},
        {"csrcs_past_the_end", csrcShort, ReceiveBadHeader, 3},
        {"csrcs_fill_everything", Rtp(kUnknownPt, 50, {}, manyCsrc), ReceiveEmpty, 4},
        {"extension_past_the_end", extensionLong, ReceiveBadHeader, 3},
        {"extension_header_past_the_end", extensionHeaderMissing, ReceiveBadHeader, 3},
        {"padding_into_the_header", paddingIntoHeader, ReceiveBadHeader, 3},
        {"2047_bytes", Rtp(kUnknownPt, 50, Bytes(2035)), ReceiveStored, 4},
        {"2048_bytes", Rtp(kUnknownPt, 50, Bytes(2036)), ReceiveTooLong, 3},
        {"2049_bytes", Rtp(kUnknownPt, 50, Bytes(2037)), ReceiveTooLong, 3},
    };
}

class Intake : public testing::TestWithParam<IntakeCase> {};

TEST_P(Intake, ResultCodeAndStore) {
    const IntakeCase &c = GetParam();
    Harness h(ProtocolRTP);
    Harness::HoldAllBlocks();
    for (int seq = 1; seq <= 3; ++seq) {
        ASSERT_EQ(h.Feed(Rtp(kUnknownPt, seq, Bytes(20))), 0);
    }
    // Exact-size heap copy: a read past the datagram is an ASan fault.
    std::vector<uint8_t> exact(c.datagram);
    const int result = h.rx->ReceiveUDP(exact.data(), static_cast<int>(exact.size()));
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(h.rx->StoredPackets(), c.storedAfter);
    // ReceiveTooShort is left out on purpose of the expectation: the 11-byte datagram is dropped,
    // but the malformed counter stays at 0. Empty packets do not count either.
    const bool malformed =
        result == ReceiveNotRtp || result == ReceiveBadHeader || result == ReceiveTooLong;
    EXPECT_EQ(h.rx->MalformedDatagrams(), malformed ? 1u : 0u);
    EXPECT_EQ(h.rx->LevelResets(), 0u) << "the store was emptied";
    // The STUN request has 1, 2, 3, 4 where an RTP header has its SSRC, so a refused datagram that
    // still updated rxssrc would show here.
    EXPECT_EQ(h.config.rxssrc, static_cast<int>(0x44332211)); // the stream's, untouched
}

INSTANTIATE_TEST_SUITE_P(Cases, Intake, testing::ValuesIn(IntakeCases()),
                         [](const testing::TestParamInfo<IntakeCase> &i) { return i.param.name; });

// GoogleTest builds a new fixture for each test, so h starts with an empty store every time. Tests
// that loop over cases build their own Harness for the same reason.
class Store : public testing::Test {
  protected:
    void SetUp() override { Harness::HoldAllBlocks(); }
    Harness h{ProtocolRTP};
    // RecMsg is given no length, so the buffer has the size of a whole slot.
    uint8_t out[kSlotBytes];
};

// The datagram is 12 + 8 bytes of header, 5 of payload and 3 of padding. RecMsg must return 5: the
// padding goes as well as the header.
TEST_F(Store, HeaderCheckStripsEverythingBeforeThePayload) {
    RtpOptions o;
    o.csrcCount = 2;
    o.paddingBytes = 3;
    const std::vector<uint8_t> payload = {1, 2, 3, 4, 5};
    ASSERT_EQ(h.Feed(Rtp(kUnknownPt, 7, payload, o)), 0);
    ASSERT_EQ(h.rx->RecMsg(out), 5);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 5), payload);

    // Payload type 14: the four-byte MPEG payload header is header too.
    ASSERT_EQ(h.Feed(Rtp(14, 8, {0, 0, 0, 0, 0xFF, 0xFD})), 0);
    // Six bytes follow the RTP header; four of them are the MPEG payload header, which leaves 0xFF
    // 0xFD.
    ASSERT_EQ(h.rx->RecMsg(out), 2);
    EXPECT_EQ(out[0], 0xFF);
    EXPECT_EQ(h.rx->LastPayloadType(), 14);
    EXPECT_EQ(h.config.rxssrc, static_cast<int>(0x44332211)); // as the bytes stand, read natively
}

// A report word holds the error count in its upper 16 bits and the jitter ratio in its lower 16:
// 00 07 00 FA gives 7 errors and a ratio of 250. A ratio of -1 stands for no report, so 0xFFFF has
// to come out as 65535; read as a signed value it would look like no report.
TEST_F(Store, FarEndReportIsReadAfterTheCsrcList) {
    struct Case {
        int profile;
        std::vector<uint8_t> words;
        int csrcs;
        int jitterRatio, errors;
    } cases[] = {
        {0x4F51, {0x00, 0x07, 0x00, 0xFA}, 2, 250, 7},              // OQ
        {0x564A, {9, 9, 9, 9, 0x00, 0x03, 0x03, 0xE8}, 1, 1000, 3}, // VJ: second word
        {0x564A, {0x00, 0x03, 0x03, 0xE8}, 0, -1, 0},               // VJ too short: unread
        {0x564B, {0x00, 0x03, 0x03, 0xE8}, 0, -1, 0},               // VK: not a report
        {0x4F51, {0xFF, 0xFF, 0xFF, 0xFF}, 15, 65535, 65535},       // unsigned values
    };
    for (const Case &c : cases) {
        // A new receiver for each case: a report left from the case before would hide one that was
        // not read.
        Harness fresh(ProtocolRTP);
        Harness::HoldAllBlocks();
        RtpOptions o;
        o.csrcCount = c.csrcs;
        o.extensionProfile = c.profile;
        o.extensionWords = c.words;
        ASSERT_EQ(fresh.Feed(Rtp(kUnknownPt, 1, {0xAB}, o)), 0) << std::hex << c.profile;
        const ReceiverQuality q = fresh.rx->Quality();
        EXPECT_EQ(q.farJitterRatio, c.jitterRatio) << std::hex << c.profile;
        EXPECT_EQ(q.farErrors, c.errors) << std::hex << c.profile;
        // The payload is read too, to show that the extension was skipped even where its profile
        // is not a report.
        ASSERT_EQ(fresh.rx->RecMsg(out), 1);
        EXPECT_EQ(out[0], 0xAB);
    }
}

// Fills every slot, then adds one packet. The count cannot show which packet was replaced, so the
// tags are searched.
TEST_F(Store, AFullStoreOverwritesTheOldestPacket) {
    for (int seq = 1000; seq < 1000 + kPacketSlots; ++seq) {
        ASSERT_EQ(h.Feed(Rtp(kUnknownPt, seq, {1})), 0);
    }
    ASSERT_EQ(h.rx->StoredPackets(), kPacketSlots);
    ASSERT_EQ(h.Feed(Rtp(kUnknownPt, 1000 + kPacketSlots, {2})), 0);
    EXPECT_EQ(h.rx->StoredPackets(), kPacketSlots);
    bool oldestLeft = false;
    bool newestIn = false;
    for (int s = 0; s < kPacketSlots; ++s) {
        // A slot's tag is the sequence number plus one: packet 1000 has tag 1001. The loop looks
        // at all slots because the test does not presume which one is reused.
        oldestLeft |= h.rx->SlotTag(s) == 1000 + 1;
        newestIn |= h.rx->SlotTag(s) == 1000 + kPacketSlots + 1;
    }
    EXPECT_FALSE(oldestLeft);
    EXPECT_TRUE(newestIn);
}

// Packets 0 to 4 arrive before 65529 to 65535, yet must be read after them. Choosing the smallest
// number, or the first to arrive, would begin with 0.
TEST_F(Store, OrderSurvivesTheSequenceWrap) {
    std::vector<int> sent;
    for (int seq = 0; seq <= 4; ++seq) {
        sent.push_back(seq);
    }
    for (int seq = 65529; seq <= 65535; ++seq) {
        sent.push_back(seq);
    }
    for (int seq : sent) {
        ASSERT_EQ(h.Feed(Rtp(kUnknownPt, seq, {static_cast<uint8_t>(seq)})), 0);
    }
    // Twelve reads, with the expected number going from 65535 to 0 by the mask. The payload is the
    // low byte, 249 to 255 and then 0 to 4, so each packet can be told apart.
    for (int expected = 65529; expected != 5; expected = (expected + 1) & 0xFFFF) {
        ASSERT_EQ(h.rx->RecMsg(out), 1);
        EXPECT_EQ(out[0], static_cast<uint8_t>(expected));
    }
    EXPECT_EQ(h.rx->RecMsg(out), 0);
}

// Once five packets were read in a row, each missing number gives one -1: after 14, with 17
// stored, 15 and 16 give -1 and then 17 is read. With a shorter run the reader goes straight to
// the next packet. Late packets give no result of their own. 40000 is 39986 ahead of 14, more than
// half the number range, so it counts as behind.
TEST_F(Store, ReadsInOrderReportGapsOnlyAfterFiveInARow) {
    struct Case {
        const char *name;
        std::vector<int> readFirst; // stored and read one by one
        std::vector<int> thenStored;
        std::vector<int> results; // of the reads that follow: a sequence number or -1
    } cases[] = {
        {"gap_after_five_in_a_row", {10, 11, 12, 13, 14}, {16}, {-1, 16}},
        {"gap_before_five_in_a_row", {10, 11, 12}, {20}, {20}},
        {"late_packet_is_dropped", {10, 11, 12, 13, 14}, {3, 15}, {15}},
        {"several_late_then_a_gap", {10, 11, 12, 13, 14}, {1, 2, 17}, {-1, -1, 17}},
        {"far_jump_counts_as_stale", {10, 11, 12, 13, 14}, {40000}, {-1}},
    };
    for (const auto &c : cases) {
        Harness fresh(ProtocolRTP);
        Harness::HoldAllBlocks();
        for (int seq : c.readFirst) {
            ASSERT_EQ(fresh.Feed(Rtp(kUnknownPt, seq, {static_cast<uint8_t>(seq)})), 0);
            ASSERT_EQ(fresh.rx->RecMsg(out), 1) << c.name;
        }
        for (int seq : c.thenStored) {
            ASSERT_EQ(fresh.Feed(Rtp(kUnknownPt, seq, {static_cast<uint8_t>(seq)})), 0);
        }
        for (int expected : c.results) {
            const int r = fresh.rx->RecMsg(out);
            if (expected < 0) {
                EXPECT_EQ(r, -1) << c.name;
            } else {
                ASSERT_EQ(r, 1) << c.name;
                EXPECT_EQ(out[0], static_cast<uint8_t>(expected)) << c.name;
            }
        }
    }
}

TEST_F(Store, DummiesAreReadFirstAndGiveTheirTag) {
    h.rx->setOption(OptionJitterBounds, 100);
    ASSERT_EQ(h.Feed(Rtp(kUnknownPt, 1, {1})), 0);
    // 100 -> 1100 ms at 20 packets per second: 20 dummies of tag -2.
    h.rx->setOption(OptionJitterBounds, 1100);
    EXPECT_EQ(h.rx->StoredPackets(), 21);
    // The dummies come out before packet 1 although it was stored first. Each returns its tag of
    // -2 in place of a length, so a caller must not take a negative result for a byte count.
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(h.rx->RecMsg(out), -2);
    }
    EXPECT_EQ(h.rx->RecMsg(out), 1);
}

// Only copies of the newest packet are counted, and the count appears in Quality() when the next
// packet ends the window. Feed returns 0 for a dropped copy as for a stored packet, so
// StoredPackets has to tell them apart.
TEST_F(Store, SecondCopyIsDroppedAndCountedOnlyForTheWatchedPacket) {
    ASSERT_EQ(h.Feed(Rtp(kUnknownPt, 10, {1})), 0);
    ASSERT_EQ(h.Feed(Rtp(kUnknownPt, 11, {1})), 0); // now watched
    EXPECT_EQ(h.Feed(Rtp(kUnknownPt, 10, {1})), 0); // dropped, not watched
    EXPECT_EQ(h.rx->CurrentSequence(), -1);
    EXPECT_EQ(h.Feed(Rtp(kUnknownPt, 11, {1})), 0); // dropped and counted
    EXPECT_EQ(h.Feed(Rtp(kUnknownPt, 11, {1})), 0); // counted
    EXPECT_EQ(h.rx->StoredPackets(), 2);
    // Two copies of 11 have arrived by now, but the window is still open.
    EXPECT_EQ(h.rx->Quality().duplicates, 0);
    ASSERT_EQ(h.Feed(Rtp(kUnknownPt, 12, {1})), 0); // the window ends
    EXPECT_EQ(h.rx->Quality().duplicates, 2);
    EXPECT_EQ(h.rx->StoredPackets(), 3);
}

TEST_F(Store, SsrcFilterRefusesASecondSender) {
    RtpOptions first;
    first.ssrc = 0xAAAA0001;
    RtpOptions second;
    second.ssrc = 0xBBBB0002;
    ASSERT_EQ(h.Feed(Rtp(kUnknownPt, 1, {1}, first)), 0);
    const int rxssrc = h.config.rxssrc;
    // The filter is turned on after the first packet, when the stream's SSRC is already known.
    h.rx->setOption(OptionSsrcFilter, 1);
    EXPECT_EQ(h.Feed(Rtp(kUnknownPt, 2, {1}, second)), 5);
    EXPECT_EQ(h.rx->StoredPackets(), 1);
    // A refused sender must not replace the SSRC, or the first sender's next packet would be the
    // one refused.
    EXPECT_EQ(h.config.rxssrc, rxssrc);
    EXPECT_EQ(h.Feed(Rtp(kUnknownPt, 2, {1}, first)), 0);
    h.rx->setOption(OptionSsrcFilter, 0);
    EXPECT_EQ(h.Feed(Rtp(kUnknownPt, 3, {1}, second)), 0);
}

// The first bytes, 0x11 and 0x22, have version bits of 0, which the RTP check refuses. Here they
// must pass, and the full lengths of 20 and 13 show that no header was removed.
TEST_F(Store, RawUdpKeepsDatagramsWholeInArrivalOrder) {
    Harness raw(ProtocolRawUDP);
    Harness::HoldAllBlocks();
    const std::vector<uint8_t> a = Bytes(20, 0x11), b = Bytes(13, 0x22);
    ASSERT_EQ(raw.Feed(a), 0);
    ASSERT_EQ(raw.Feed(b), 0);
    EXPECT_EQ(raw.rx->RecMsg(out), 20);
    EXPECT_EQ(out[0], 0x11);
    EXPECT_EQ(raw.rx->RecMsg(out), 13);
    EXPECT_EQ(out[12], 0x22);
}

// The number and helloName are compared only where state is 1, so the other cases leave them
// empty.
struct HelloCase {
    const char *name;
    std::vector<uint8_t> datagram;
    int result;
    int state; // of the hello record afterwards
    std::string number;
    std::string helloName;
};

void PrintTo(const HelloCase &c, std::ostream *os) { *os << c.name; }

// Builds a packet of version 2, payload type 97 and sequence number 1. The ssrc must be four bytes
// long to complete the 12-byte header; the tail follows without a terminating zero.
std::vector<uint8_t> Hello(const std::vector<uint8_t> &ssrc, const std::string &tail) {
    std::vector<uint8_t> d = {0x80, 97, 0, 1, 0, 0, 0, 0};
    for (uint8_t b : ssrc) {
        d.push_back(b);
    }
    for (char ch : tail) {
        d.push_back(static_cast<uint8_t>(ch));
    }
    return d;
}

class RelayHello : public testing::TestWithParam<HelloCase> {};

TEST_P(RelayHello, IsTakenAndNeverReadPastTheDatagram) {
    const HelloCase &c = GetParam();
    Harness h(ProtocolVemla);
    Harness::HoldAllBlocks();
    // The heap copy has exactly the datagram's size, so under ASan a search for the end of an
    // unterminated name faults as soon as it leaves the datagram.
    std::vector<uint8_t> exact(c.datagram);
    EXPECT_EQ(h.rx->ReceiveUDP(exact.data(), static_cast<int>(exact.size())), c.result);
    OrviHelloMessage hello{};
    EXPECT_EQ(h.rx->TakeHelloMessage(&hello), c.state);
    if (c.state == 1) {
        EXPECT_EQ(hello.number, c.number);
        EXPECT_EQ(hello.name, c.helloName);
        EXPECT_EQ(h.rx->StoredPackets(), 0);
    }
    EXPECT_EQ(h.rx->TakeHelloMessage(&hello), 0); // read and cleared
}

// The SSRC is the number, read big-endian and signed: 0x3039 is 12345 and 0xFFFFFFFE is -2. A name
// that is missing or begins with a zero is replaced by the number. The strings with a zero inside
// are given their length, since std::string would otherwise end at that zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, RelayHello,
    testing::Values(
        HelloCase{"number_as_name", Hello({0, 0, 0x30, 0x39}, ""), 0, 1, "12345", "12345"},
        HelloCase{"name_follows", Hello({0, 0, 0x30, 0x39}, "Studio 3"), 0, 1, "12345", "Studio 3"},
        HelloCase{"name_stops_at_zero", Hello({0, 0, 0, 7}, std::string("Desk\0junk", 9)), 0, 1,
                  "7", "Desk"},
        HelloCase{"zero_first_gives_number", Hello({0, 0, 0, 7}, std::string("\0Desk", 5)), 0, 1,
                  "7", "7"},
        HelloCase{"negative_number", Hello({0xFF, 0xFF, 0xFF, 0xFE}, ""), 0, 1, "-2", "-2"},
        HelloCase{"long_name_cut_at_255", Hello({0, 0, 0, 1}, std::string(400, 'n')), 0, 1, "1",
                  std::string(255, 'n')},
        HelloCase{"type_22_ignored", WithByte(Hello({0, 0, 0, 1}, "x"), 1, 22), 4, 0, "", ""},
        HelloCase{"media_marks_state_2", Rtp(kUnknownPt, 1, {1, 2}), 0, 2, "", ""}),
    [](const testing::TestParamInfo<HelloCase> &i) { return i.param.name; });

// Codes 2 and 3 are held for 500 ms against a 0. In the restart case 2 is set at 0 ms and 3 at 400
// ms; the 0 at 800 ms is only 400 ms later and is ignored, the one at 900 ms is taken. Code 1 ends
// a hold at once but does not replace 4, which only gives way to the 0.
TEST(ReceiveState, HoldsAndPriorities) {
    struct Step {
        int64_t advanceMs;
        int code;
        int expected;
    };
    struct Case {
        const char *name;
        int initial;
        std::vector<Step> steps;
    } cases[] = {
        {"time_out_is_not_replaced_by_nothing_to_play", 4, {{0, 1, 4}, {0, 0, 0}, {0, 1, 1}}},
        {"buffering_held_for_500_ms", 0, {{0, 3, 3}, {499, 0, 3}, {1, 0, 0}}},
        {"concealed_held_then_ok", 0, {{0, 2, 2}, {100, 0, 2}, {400, 0, 0}}},
        {"a_new_hold_restarts_the_time", 0, {{0, 2, 2}, {400, 3, 3}, {400, 0, 3}, {100, 0, 0}}},
        {"nothing_to_play_ends_the_hold", 0, {{0, 3, 3}, {10, 1, 1}, {0, 0, 0}}},
    };
    for (const Case &c : cases) {
        // Time moves only by Advance, so 499 and 500 ms can be told apart exactly. The clock and
        // config are declared before the receiver because it works through pointers to them and
        // must be destroyed first.
        rxtest::FakeClock clock;
        initlive config = rxtest::Config(ProtocolRTP);
        config.state = c.initial;
        liveudp rx(&config, &clock);
        rx.SetError(c.initial);
        for (const Step &s : c.steps) {
            clock.Advance(s.advanceMs);
            rx.SetError(s.code);
            // The code is in the low three bits of state; the mask leaves the other bits out of
            // the comparison.
            EXPECT_EQ(config.state & 7, s.expected) << c.name;
        }
    }
}

TEST(ReceiveState, ConstructionKeepsATimeOutReInitDoesNot) {
    rxtest::FakeClock clock;
    initlive config = rxtest::Config(ProtocolRTP);
    // 0x10 lies outside the three code bits. Both construction and ReInitPayload must leave it
    // set, whatever they do to the code.
    config.state = 0x10 | ReceiveStateTimeout;
    liveudp rx(&config, &clock);
    EXPECT_EQ(config.state, 0x10 | ReceiveStateTimeout);
    rx.ReInitPayload();
    EXPECT_EQ(config.state, 0x10 | ReceiveStateNothingToPlay);
}

} // namespace
