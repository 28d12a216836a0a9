// Little-endian fields of RIFF files, read and written byte by byte so the
// layouts do not depend on the host's order or alignment.
#pragma once

#include <cstdint>
#include <cstring>

inline void PutLe16(uint8_t *out, uint32_t value) {
    out[0] = static_cast<uint8_t>(value);
    out[1] = static_cast<uint8_t>(value >> 8);
}

inline void PutLe32(uint8_t *out, uint32_t value) {
    out[0] = static_cast<uint8_t>(value);
    out[1] = static_cast<uint8_t>(value >> 8);
    out[2] = static_cast<uint8_t>(value >> 16);
    out[3] = static_cast<uint8_t>(value >> 24);
}

inline uint16_t GetLe16(const uint8_t *in) { return static_cast<uint16_t>(in[0] | (in[1] << 8)); }

inline uint32_t GetLe32(const uint8_t *in) {
    return static_cast<uint32_t>(in[0]) | (static_cast<uint32_t>(in[1]) << 8) |
           (static_cast<uint32_t>(in[2]) << 16) | (static_cast<uint32_t>(in[3]) << 24);
}

// Four-character chunk identifiers.
inline void PutId(uint8_t *out, const char *id) { std::memcpy(out, id, 4); }
inline bool IsId(const uint8_t *in, const char *id) { return std::memcmp(in, id, 4) == 0; }
