// Small helpers shared by the engine, the phone-book readers and the renderer.
#pragma once

#include <cstddef>
#include <cstdint>

// CRC-32 as zlib and PNG compute it (reflected 0xEDB88320, start 0xFFFFFFFF,
// result inverted). Used for the RTP SSRC.
uint32_t crc(const unsigned char *bytes, size_t length);
// The running form: no start value, no final inversion.
uint32_t update_crc(uint32_t crc, const unsigned char *bytes, size_t length);

// Blocks the calling thread for ms milliseconds.
void mysleep(int ms);

// Byte-order reversal of a 32-bit value and of the low 16 bits of a value.
constexpr uint32_t xchg32(uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
}
constexpr uint32_t xchg16(uint32_t v) { return ((v & 0xffu) << 8) | ((v >> 8) & 0xffu); }

// Cuts the next field of one phone-book CSV line, starting at *pos.
//
// An unquoted field runs to the next comma or `end`, dropping double quotes
// and apostrophes. A quoted field skips its opening run of double quotes and
// runs to the next double quote, keeping commas and dropping apostrophes; the
// closing run of quotes is skipped. The character where the scan stopped (the
// separating comma) is overwritten with a zero and *pos moves past it; at the
// end of the line nothing is written and *pos becomes end + 1.
//
// `field` holds at most fieldBytes - 1 characters: a longer field comes back
// empty and is still consumed. Nothing at or past `end` is read. Returns the
// field's length.
int GetNext(char *line, int *pos, char *field, int fieldBytes, int end);
