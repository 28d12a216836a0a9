// RFC 3489 STUN messages: building Binding Requests and reading Binding
// Responses. Only what the NAT-type and Binding tests need; no shared-secret
// or integrity handling (classic STUN servers answer without them).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// An IPv4 transport address in host byte order.
struct StunAddress4 {
    uint32_t addr = 0; // 127.0.0.1 is 0x7F000001
    uint16_t port = 0;
};

bool operator==(const StunAddress4 &a, const StunAddress4 &b);
bool operator!=(const StunAddress4 &a, const StunAddress4 &b);

// Dotted text of the address part ("192.0.2.1").
std::string StunDottedAddress(const StunAddress4 &address);

constexpr int kStunHeaderBytes = 20;
constexpr int kStunTransactionIdBytes = 16;
// A Binding Request with CHANGE-REQUEST is 28 bytes; a response with the
// usual five address attributes about 80. 576 bytes is the smallest datagram
// every IPv4 host must take, and no classic server sends more.
constexpr int kStunMaxMessageBytes = 576;

using StunTransactionId = std::array<uint8_t, kStunTransactionIdBytes>;

enum StunMessageType : uint16_t {
    StunBindingRequest = 0x0001,
    StunBindingResponse = 0x0101,
    StunBindingErrorResponse = 0x0111,
};

enum StunAttributeType : uint16_t {
    StunAttrMappedAddress = 0x0001,
    StunAttrResponseAddress = 0x0002,
    StunAttrChangeRequest = 0x0003,
    StunAttrSourceAddress = 0x0004,
    StunAttrChangedAddress = 0x0005,
    StunAttrErrorCode = 0x0009,
    StunAttrReflectedFrom = 0x000B,
};

// CHANGE-REQUEST flags.
constexpr uint32_t kStunChangeIp = 0x04;
constexpr uint32_t kStunChangePort = 0x02;

// What a message carried; absent attributes keep has* false.
struct StunMessage {
    uint16_t type = 0;
    StunTransactionId transactionId{};
    bool hasMappedAddress = false;
    StunAddress4 mappedAddress;
    bool hasSourceAddress = false;
    StunAddress4 sourceAddress;
    bool hasChangedAddress = false;
    StunAddress4 changedAddress;
    bool hasChangeRequest = false;
    uint32_t changeRequest = 0;
    bool hasErrorCode = false;
    int errorCode = 0; // class * 100 + number
};

// Writes a Binding Request with a CHANGE-REQUEST attribute carrying the flags
// (0 for a plain request) into out, which holds kStunMaxMessageBytes.
// Returns the message length.
int StunBuildBindingRequest(const StunTransactionId &id, uint32_t changeFlags, uint8_t *out);

// Writes a Binding Response (used by test servers): MAPPED-ADDRESS, then
// SOURCE-ADDRESS and CHANGED-ADDRESS when their port is not 0. Returns the
// length.
int StunBuildBindingResponse(const StunTransactionId &id, const StunAddress4 &mapped,
                             const StunAddress4 &source, const StunAddress4 &changed, uint8_t *out);

// Reads one datagram. Never reads past `length`; a short header, a length
// field that does not match the datagram, an attribute running past the end
// or a malformed address attribute is rejected with a reason in *error.
// Unknown attributes are skipped.
bool StunParseMessage(const uint8_t *data, size_t length, StunMessage *out, std::string *error);
