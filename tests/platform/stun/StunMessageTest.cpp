// Our STUN messages against hand-made datagrams: what a request looks like on
// the wire, and how the reader treats well-formed and broken answers.
#include "platform/stun/StunMessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

StunTransactionId Id(uint8_t first) {
    StunTransactionId id{};
    for (size_t i = 0; i < id.size(); ++i) {
        id[i] = static_cast<uint8_t>(first + i);
    }
    return id;
}

std::vector<uint8_t> Header(uint16_t type, uint16_t length, const StunTransactionId &id) {
    std::vector<uint8_t> d(kStunHeaderBytes);
    d[0] = uint8_t(type >> 8);
    d[1] = uint8_t(type);
    d[2] = uint8_t(length >> 8);
    d[3] = uint8_t(length);
    std::copy(id.begin(), id.end(), d.begin() + 4);
    return d;
}

TEST(StunMessage, BindingRequestBytesOnTheWire) {
    uint8_t out[kStunMaxMessageBytes];
    const int n = StunBuildBindingRequest(Id(1), kStunChangeIp | kStunChangePort, out);
    std::vector<uint8_t> expected = Header(0x0001, 8, Id(1));
    for (uint8_t b : {0x00, 0x03, 0x00, 0x04, 0x00, 0x00, 0x00, 0x06}) {
        expected.push_back(b);
    }
    EXPECT_EQ(std::vector<uint8_t>(out, out + n), expected);
}

TEST(StunMessage, ResponseRoundTrip) {
    uint8_t out[kStunMaxMessageBytes];
    const StunAddress4 mapped{0xC0000201, 5004}, source{0x7F000001, 3478},
        changed{0x7F000002, 3479};
    const int n = StunBuildBindingResponse(Id(9), mapped, source, changed, out);
    StunMessage m;
    std::string error;
    ASSERT_TRUE(StunParseMessage(out, size_t(n), &m, &error)) << error;
    EXPECT_EQ(m.type, StunBindingResponse);
    EXPECT_EQ(m.transactionId, Id(9));
    ASSERT_TRUE(m.hasMappedAddress && m.hasSourceAddress && m.hasChangedAddress);
    EXPECT_EQ(m.mappedAddress, mapped);
    EXPECT_EQ(m.changedAddress, changed);
    EXPECT_EQ(StunDottedAddress(m.mappedAddress), "192.0.2.1");
}

TEST(StunMessage, UnknownAndPaddedAttributesAreSkipped) {
    // SOFTWARE (0x8022) of 5 bytes padded to 8, an unknown mandatory-range
    // attribute, then the mapped address.
    std::vector<uint8_t> d = Header(0x0101, 12 + 8 + 12, Id(3));
    for (int b : {0x80, 0x22, 0x00, 0x05, 0x6f, 0x72, 0x76, 0x69, 0x21, 0, 0, 0}) { // "orvi!"
        d.push_back(static_cast<uint8_t>(b));
    }
    for (uint8_t b : {0x00, 0x7e, 0x00, 0x04, 1, 2, 3, 4}) {
        d.push_back(static_cast<uint8_t>(b));
    }
    for (uint8_t b : {0x00, 0x01, 0x00, 0x08, 0x00, 0x01, 0x13, 0x8c, 10, 0, 0, 7}) {
        d.push_back(static_cast<uint8_t>(b));
    }
    StunMessage m;
    std::string error;
    ASSERT_TRUE(StunParseMessage(d.data(), d.size(), &m, &error)) << error;
    ASSERT_TRUE(m.hasMappedAddress);
    EXPECT_EQ(m.mappedAddress, (StunAddress4{0x0A000007, 5004}));
}

TEST(StunMessage, MalformedDatagramsAreRejected) {
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> shortHeader = Header(0x0101, 0, Id(0));
    shortHeader.pop_back();
    std::vector<uint8_t> lengthTooBig = Header(0x0101, 12, Id(0));
    std::vector<uint8_t> pastEnd = Header(0x0101, 8, Id(0));
    for (uint8_t b : {0x00, 0x01, 0x00, 0x08, 0x00, 0x01, 0x13, 0x8c}) {
        pastEnd.push_back(b);
    }
    std::vector<uint8_t> ipv6Family = Header(0x0101, 12, Id(0));
    for (uint8_t b : {0x00, 0x01, 0x00, 0x08, 0x00, 0x02, 0x13, 0x8c, 1, 2, 3, 4}) {
        ipv6Family.push_back(b);
    }
    std::vector<uint8_t> shortAddress = Header(0x0101, 8, Id(0));
    for (uint8_t b : {0x00, 0x01, 0x00, 0x04, 0x00, 0x01, 0x13, 0x8c}) {
        shortAddress.push_back(b);
    }
    std::vector<uint8_t> rtpPacket = Header(0x8060, 0, Id(0));
    const std::vector<Case> cases = {
        {"empty", {}},
        {"19-byte header", shortHeader},
        {"length field beyond the datagram", lengthTooBig},
        {"attribute value beyond the end", pastEnd},
        {"IPv6 family in an IPv4 attribute", ipv6Family},
        {"4-byte address attribute", shortAddress},
        {"an RTP packet", rtpPacket},
    };
    for (const Case &c : cases) {
        StunMessage m;
        std::string error;
        EXPECT_FALSE(StunParseMessage(c.bytes.data(), c.bytes.size(), &m, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

} // namespace
