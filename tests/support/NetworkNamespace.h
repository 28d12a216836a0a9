// Runs a test again in a network namespace of its own, where it may bind
// fixed ports, make interfaces and change the resolver without touching the
// machine: `unshare -rn` (a user namespace, so no privileges are needed),
// a set-up script, then the same test executable with only that test.
//
//   TEST(Suite, Name) {
//       if (!InNetworkNamespace()) {
//           std::string why;
//           if (RunCurrentTestInNamespace(setup, &why) == NamespaceOutcome::Unavailable)
//               GTEST_SKIP() << why;
//           return;
//       }
//       ... the test, inside the namespace ...
//   }
#pragma once

#include <string>

namespace testsupport {

// True in the copy of a test that RunCurrentTestInNamespace started.
bool InNetworkNamespace();

struct NamespaceSetup {
    // Shell commands run first inside the namespace (as its root): `ip link
    // add ...`. A failing command makes the namespace unavailable.
    std::string script;
    // Also a mount namespace, so the script may bind-mount over files
    // (/etc/resolv.conf) for this test alone.
    bool ownMounts = false;
};

enum class NamespaceOutcome {
    Ran,        // the copy ran; its failures are this test's failures
    Unavailable // no namespace could be made, or the copy skipped; the reason says why
};

NamespaceOutcome RunCurrentTestInNamespace(const NamespaceSetup &setup, std::string *reason);

// The loopback interface up, and nothing else: enough for fixed ports.
NamespaceSetup LoopbackOnly();

} // namespace testsupport
