#include "platform/stun/StunMessage.h"

#include <cstdio>

namespace {

constexpr int kAttributeHeaderBytes = 4;
constexpr int kAddressValueBytes = 8; // 0, family, port, IPv4 address
constexpr uint8_t kFamilyIPv4 = 0x01;

void Put16(uint8_t *p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}

void Put32(uint8_t *p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

uint16_t Get16(const uint8_t *p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

uint32_t Get32(const uint8_t *p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

int PutHeader(uint16_t type, const StunTransactionId &id, uint8_t *out) {
    Put16(out, type);
    Put16(out + 2, 0); // patched by the caller once the attributes are written
    for (int i = 0; i < kStunTransactionIdBytes; ++i) {
        out[4 + i] = id[i];
    }
    return kStunHeaderBytes;
}

int PutAddress(uint16_t type, const StunAddress4 &a, uint8_t *out) {
    Put16(out, type);
    Put16(out + 2, kAddressValueBytes);
    out[4] = 0;
    out[5] = kFamilyIPv4;
    Put16(out + 6, a.port);
    Put32(out + 8, a.addr);
    return kAttributeHeaderBytes + kAddressValueBytes;
}

bool ReadAddress(const uint8_t *value, int length, StunAddress4 *out, std::string *error) {
    if (length != kAddressValueBytes) {
        *error = "address attribute of " + std::to_string(length) + " bytes";
        return false;
    }
    if (value[1] != kFamilyIPv4) {
        *error = "address family " + std::to_string(value[1]) + " is not IPv4";
        return false;
    }
    out->port = Get16(value + 2);
    out->addr = Get32(value + 4);
    return true;
}

} // namespace

bool operator==(const StunAddress4 &a, const StunAddress4 &b) {
    return a.addr == b.addr && a.port == b.port;
}
bool operator!=(const StunAddress4 &a, const StunAddress4 &b) { return !(a == b); }

std::string StunDottedAddress(const StunAddress4 &address) {
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", (address.addr >> 24) & 0xff,
                  (address.addr >> 16) & 0xff, (address.addr >> 8) & 0xff, address.addr & 0xff);
    return text;
}

int StunBuildBindingRequest(const StunTransactionId &id, uint32_t changeFlags, uint8_t *out) {
    int n = PutHeader(StunBindingRequest, id, out);
    Put16(out + n, StunAttrChangeRequest);
    Put16(out + n + 2, 4);
    Put32(out + n + 4, changeFlags);
    n += kAttributeHeaderBytes + 4;
    Put16(out + 2, static_cast<uint16_t>(n - kStunHeaderBytes));
    return n;
}

int StunBuildBindingResponse(const StunTransactionId &id, const StunAddress4 &mapped,
                             const StunAddress4 &source, const StunAddress4 &changed,
                             uint8_t *out) {
    int n = PutHeader(StunBindingResponse, id, out);
    n += PutAddress(StunAttrMappedAddress, mapped, out + n);
    if (source.port != 0) {
        n += PutAddress(StunAttrSourceAddress, source, out + n);
    }
    if (changed.port != 0) {
        n += PutAddress(StunAttrChangedAddress, changed, out + n);
    }
    Put16(out + 2, static_cast<uint16_t>(n - kStunHeaderBytes));
    return n;
}

bool StunParseMessage(const uint8_t *data, size_t length, StunMessage *out, std::string *error) {
    *out = StunMessage{};
    if (length < size_t(kStunHeaderBytes)) {
        *error = "shorter than a STUN header";
        return false;
    }
    out->type = Get16(data);
    if (out->type & 0xC000) {
        *error = "not a STUN message (top bits set)";
        return false;
    }
    const size_t bodyLength = Get16(data + 2);
    if (bodyLength != length - kStunHeaderBytes) {
        *error = "length field " + std::to_string(bodyLength) + " does not match the datagram";
        return false;
    }
    for (int i = 0; i < kStunTransactionIdBytes; ++i) {
        out->transactionId[i] = data[4 + i];
    }
    size_t pos = kStunHeaderBytes;
    while (pos < length) {
        if (length - pos < size_t(kAttributeHeaderBytes)) {
            *error = "truncated attribute header";
            return false;
        }
        const uint16_t type = Get16(data + pos);
        const size_t valueLength = Get16(data + pos + 2);
        const uint8_t *value = data + pos + kAttributeHeaderBytes;
        if (valueLength > length - pos - kAttributeHeaderBytes) {
            *error = "attribute " + std::to_string(type) + " runs past the end";
            return false;
        }
        const int n = static_cast<int>(valueLength);
        switch (type) {
        case StunAttrMappedAddress:
            if (!ReadAddress(value, n, &out->mappedAddress, error)) {
                return false;
            }
            out->hasMappedAddress = true;
            break;
        case StunAttrSourceAddress:
            if (!ReadAddress(value, n, &out->sourceAddress, error)) {
                return false;
            }
            out->hasSourceAddress = true;
            break;
        case StunAttrChangedAddress:
            if (!ReadAddress(value, n, &out->changedAddress, error)) {
                return false;
            }
            out->hasChangedAddress = true;
            break;
        case StunAttrChangeRequest:
            if (n != 4) {
                *error = "CHANGE-REQUEST of " + std::to_string(n) + " bytes";
                return false;
            }
            out->changeRequest = Get32(value);
            out->hasChangeRequest = true;
            break;
        case StunAttrErrorCode:
            if (n < 4) {
                *error = "ERROR-CODE of " + std::to_string(n) + " bytes";
                return false;
            }
            out->errorCode = (value[2] & 0x7) * 100 + value[3];
            out->hasErrorCode = true;
            break;
        default:
            break; // unknown or unused attributes are skipped
        }
        // Values are padded to 4 bytes (all classic attributes are whole
        // words already; newer servers pad what they add, e.g. SOFTWARE).
        const size_t padded = (valueLength + 3) & ~size_t(3);
        pos += kAttributeHeaderBytes +
               (padded <= length - pos - kAttributeHeaderBytes ? padded : valueLength);
    }
    return true;
}
