// The playout check: an outside sender (ffmpeg, at real-time pace) sends a
// tone through the loss-and-jitter relay to the controller driver, which
// listens with the real engine on the virtual device in real time; the
// driver's captured output is judged for holes (runs of digital silence of
// 1 ms or more inside the played tone), concealed packets and length.
//
// Used by the playout peer test (each condition once) and by the
// playout_check program (many runs, for figures under load).
#pragma once

#include <string>
#include <vector>

namespace playoutcheck {

struct Condition {
    std::string name;
    std::string source; // "pcma": G.711 A-law 20 ms; "l16": L16 44.1 kHz mono 20 ms (1776 bytes)
    int minDelayMs = 0;
    int maxDelayMs = 0;
    double lossPercent = 0;
    std::vector<std::string> relayOptions; // besides the delays and the loss
    // The far end restarts or changes its format half way: the gap that
    // leaves is measured, not held against the run.
    bool senderChange = false;
};

// clean, jitter20, jitter40, reorder5, duplicate5, loss2, burst5, ssrc,
// ptchange, large.
const std::vector<Condition> &Conditions();
const Condition *FindCondition(const std::string &name);

struct Setup {
    std::string driver;         // the controller driver's path
    std::string relay;          // the relay's path
    int seconds = 10;           // of tone sent
    std::string phase = "same"; // the device's input and output threads: same, half, free
    unsigned seed = 0;          // the relay's; 0: random (printed)
    std::string keepDir;        // when set, the capture and logs are kept there
};

struct Result {
    bool ran = false;  // every program ran to its end
    std::string error; // why not
    unsigned seed = 0;
    double sentSeconds = 0;
    double playedSeconds = 0; // first to last sound of the capture
    int holes = 0;            // zero runs of 1 ms or more inside it
    double holeMs = 0;        // their length together
    double longestHoleMs = 0;
    long lostPackets = 0; // dropped by the relay
    // The longest gap between two datagrams reaching the relay, and the
    // spread of their arrivals against the sender's own clock: the sender
    // (or the relay) held up, or sending a backlog at once.
    long senderGapMs = 0;
    long senderSpreadMs = 0;
    long concealed = 0; // the receiver's count
    long shortEmptyRing = 0, shortLate = 0, shortLost = 0;
    long decodedOnDemand = 0;                 // blocks the output decoded, the receive thread late
    long keptOutInput = 0, keptOutOutput = 0; // blocks the engine gate kept out
    // The most the virtual device's output ran behind its clock: it then
    // plays the blocks it missed back to back, faster than real time.
    long outputLateMs = 0;
    bool lengthOk = false;
    bool passed = false;
    std::string why; // what failed
};

Result Run(const Condition &condition, const Setup &setup);

// Holes in part of a WAV file's channel: runs of digital silence of 1 ms or
// more inside [fromSeconds, fromSeconds + seconds). -1 when the file cannot
// be read.
int HolesIn(const std::string &wavPath, double fromSeconds, double seconds, int channel = 0);

// One line: "clean same seed=... sent=20.000 played=20.012 holes=0 ...".
std::string Describe(const Condition &condition, const Setup &setup, const Result &result);

} // namespace playoutcheck
