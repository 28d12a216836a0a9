#pragma once

namespace testsupport {

enum class PortKind { Udp, Tcp };

// A loopback port that was free a moment ago: bound to port 0, read back and
// released. Tests that start several peers ask once per port.
int FreeLoopbackPort(PortKind kind);

// An even UDP port whose odd neighbour is free too (RTP and RTCP), picked at
// random below the kernel's ephemeral range, so that it stays free until the
// program under test binds it.
int FreeRtpPortPair();

// A socket bound to 127.0.0.1:port (0 = any free port), or -1 when the port
// is taken. The caller closes it.
int BoundLoopbackSocket(PortKind kind, int port);

} // namespace testsupport
