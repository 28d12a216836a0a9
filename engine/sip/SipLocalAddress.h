// The address we announce when none is configured and STUN found none.
#pragma once

#include <string>

// The source address the system would use towards the SIP domain (a
// connected, unsent datagram socket tells without traffic); failing that,
// the source of the default route; failing that, loopback. family is
// kSipFamilyIPv4 or kSipFamilyIPv6. Resolving the domain may block for the
// resolver's time.
std::string GuessSipLocalAddress(int family, const std::string &towardsHost);
