/*
 * Holds the word tables that KeywordValue and KeywordOf search from the top, so the order of rows
 * decides which word is written for a value that has several. Encoder names are looked up in the
 * engine's capability tables instead.
 */
#include "stations/CsvKeywords.h"

#include "engine/base/Capabilities.h"
#include "engine/base/EngineTypes.h"

// "nacip" before "sip": the writer names SIP stations "nacip".
const CsvKeyword kProtocolKeywords[15] = {
    {"icecast", ProtocolIcecast},
    {"shoutcast", ProtocolShoutcast},
    {"rtp", ProtocolRTP},
    {"udp", ProtocolRawUDP},
    {"nacip", ProtocolSIP},
    {"sip", ProtocolSIP},
    {"mc-rcv", ProtocolMulticastReceive},
    {"mc-src", ProtocolMulticastSource},
    {"orvi", ProtocolVemla},
    {"sc-rtp", ProtocolSCRTP},
    {"avsip", ProtocolSIPVideo},
    {"avrtp", ProtocolRTPVideo},
    {"sc-avrtp", ProtocolSCRTPVideo},
    {"srt-tx", ProtocolSRTSend},
    {"srt-rx", ProtocolSRTReceive},
};

const CsvKeyword kCompModeKeywords[3] = {{"Mayah", 1}, {"Prodys", 2}, {"Comrex", 3}};

const CsvKeyword kQosKeywords[3] = {{"EF", 46}, {"Audio/Video", 64}, {"Voice", 128}};

int EncoderFromName(const char *text, int codecTable) {
    for (int type = 0; type < kEncoderTypeCount; ++type) {
        const EncoderCapabilities *caps = GetEncoderCapabilities(type, codecTable);
        if (strcasecmp(caps->name, text) == 0) {
            // The first name that matches decides; a later type of the same name is not tried.
            return caps->channels[0] != 0 ? type : 255;
        }
    }
    return 255;
}

// The range check also turns the 255 that EncoderFromName gives for an unknown name into an empty
// text.
const char *EncoderName(int type) {
    if (type < 0 || type >= kEncoderTypeCount) {
        return "";
    }
    return GetEncoderCapabilities(type, 0)->name;
}
