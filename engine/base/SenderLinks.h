// What the sender needs of its neighbours, each as a narrow interface: the
// SIP endpoint's negotiated payload type, the stream client's send and the
// receiver's figures for the quality report. The core hands the sender its
// references (not owned); tests hand it fakes.
//
// Threads: all three are called on the sender's encoding thread (audio input
// or encoder worker) once per packet, so implementations return single values
// without locking, allocating or tracing.
#pragma once

// The send payload type of a call whose SDP lets us send nothing (the far
// end only sends, or the stream is inactive): the sender drops its packets.
constexpr int kSendNoMedia = -3;

// The SIP endpoint (protocols 34 and 39).
class SenderSipLink {
  public:
    virtual ~SenderSipLink() = default;
    // The payload type negotiated for sending; -1 = the sender's default
    // numbers; kSendNoMedia = the call lets us send nothing.
    virtual int SendPayloadType() const = 0;
};

// The stream client (protocols below 32).
class SenderStreamLink {
  public:
    virtual ~SenderStreamLink() = default;
    // One encoded block for the stream.
    virtual void ShoutSend(const unsigned char *bytes, int length) = 0;
};

// The receiver's figures that the receive-quality report carries.
struct SenderReportFigures {
    int sequenceErrors; // count of sequence errors
    int peakJitterMs;   // -1 before the first measurement
    int totalLatencyMs; // 0 while nothing is buffered
};

class SenderReportSource {
  public:
    virtual ~SenderReportSource() = default;
    virtual SenderReportFigures ReportFigures() const = 0;
};
