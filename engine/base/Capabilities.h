// What the engine can send: one entry per encoder type, the selectable
// protocols and the bit rates offered per codec, channels and sample rate.
// Constant data; the station editor, phone books and settings fill their
// menus from it.
#pragma once

#include <vector>

struct EncoderCapabilities {
    int channels[32];    // channel counts offered, ended by 0
    int samplerates[32]; // network rates offered [Hz], ended by 0
    char name[16];       // keyword of phone books and menus
    char longname[32];   // display name; "NI" marks a type not implemented
};

struct ProtocolEntry {
    int id; // ProtocolId; -1 ends the table
    char name[64];
};

// The entry of an encoder type. A type outside 0..27 (a bad phone book or
// link) gets an entry with no channels, rates or names. Only edition 0 exists.
const EncoderCapabilities *GetEncoderCapabilities(int type, int edition);

// The protocol table, ended by id -1. Only edition 31 exists.
const ProtocolEntry *GetProtocols(int edition);

// Bit rates [bit/s] offered for a codec, in menu order; the single value -1
// when the codec offers no choice.
std::vector<int> GetEncoderBitrates(int type, int channels, int samplerate);

// Edition class of an edition code (13/14 -> 4, 15/16 -> 1, 17/18 -> 2,
// 19/20 -> 3, 27/28 -> 5, else 0).
int OEMType(int code);
