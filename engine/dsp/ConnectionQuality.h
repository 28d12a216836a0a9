// Connection quality of one direction, as the level meter shows it. The far
// record tells how the far end receives us (from its reports), the local
// record how we receive it. Eight 32-bit fields in this order.
#pragma once

#include <cstdint>

struct ConnectionQuality {
    // Local: peak jitter x 100 / total latency [%], 0 while the latency is 0.
    // Far: the far end's last report of the same figure [per mille], -1 until one arrived.
    int32_t jitterratio;
    int32_t errors;     // sequence errors (far: the last reported count, 0 until one arrived)
    int32_t latency;    // total receive latency [ms] (local only)
    int32_t duplicates; // duplicated packets in the receiver's last window (local only)
    int32_t packetrate; // packets per second measured by the receiver (local only)
    int32_t buffers;    // decoded buffers in use and queued for output (local only)
    int32_t underruns;  // times the playout found no packet (local only)
    int32_t bufferms;   // jitter-buffer length [ms] (local only)
};
static_assert(sizeof(ConnectionQuality) == 32, "eight 32-bit fields");
