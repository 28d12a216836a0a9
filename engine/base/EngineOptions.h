// The engine's numbered options and the store the core keeps them in.
//
// Written on the GUI thread (livelib::setOption), read from every engine
// thread, hence atomics.
#pragma once

#include <array>
#include <atomic>

enum LibOption : int {
    OptionSipTransport = 0,    // 0 UDP, 1 TCP, 2 TLS, 3 DTLS
    OptionSipIPv6 = 1,         // non-zero: the SIP stack runs on IPv6
    OptionDefaultUser = 2,     // non-zero: take the own host from `sipserver`
    OptionReceiveTimeout = 3,  // [s] without received audio before error 4; 0 off
    OptionAnswerMode = 4,      // 0 keep the own encoder, 2 adopt the far end's codec
    OptionSipDscp = 5,         // DSCP of SIP signalling; 0 unmarked
    OptionSipSrv = 6,          // DNS SRV and NAPTR look-ups
    OptionSessionTimer = 7,    // SIP session timers
    OptionRecordMix = 8,       // what the input entry returns for recording
    OptionMonitorDelay = 9,    // local monitor delay [ms]
    OptionUnused10 = 10,       // not used
    OptionSipDnsCache = 11,    // DNS cache of the SIP stack
    OptionAcceptReInvite = 12, // answer a re-INVITE with 200 instead of 603
    OptionOpusModeBits = 13,   // OR-ed into the Opus set-up
    OptionSsrcFilter = 14,     // receiver drops packets of another SSRC
    OptionTransmitDelay = 15,  // [interleaved samples], 1..131071
    OptionJitterBounds = 16,   // low 16 bits minimum [ms], high 16 bits maximum [ms]
    OptionQualityReports = 17, // receive-quality reports in sent RTP, 0 or 1
    OptionRedundancy = 18,     // [ms] later every packet is sent again; 0 off
    OptionClearMode = 19,      // station clear mode; sender reports off while on
};
constexpr int kLibOptionCount = 20;
constexpr int kMaxTransmitDelaySamples = 131071;
constexpr int kMonitorDelayWithBlocksMs = 5; // monitor starts this far behind the input

class EngineOptions {
  public:
    EngineOptions();

    // Stores the value as the engine keeps it (17 as 0/1, 15 only in its
    // range). Returns false for option 10 and unknown numbers, which change
    // nothing.
    bool Set(int option, int value);

    // The stored value; 0 for unknown numbers.
    int Get(int option) const;

    // True for options a later Init hands to new sub-objects.
    static bool IsKept(int option);

    // What the sender gets for option 17: 0 while clear mode is on.
    int SenderQualityReports() const;
    // Option 15 in interleaved samples; 0 means no delay.
    int TransmitDelaySamples() const;
    // Option 9, or its default when never set: 5 ms with device blocks, else 0.
    int MonitorDelayMs(int blockms) const;

  private:
    std::array<std::atomic<int>, kLibOptionCount> values_;
    std::atomic<bool> monitorDelaySet_{false};
};
