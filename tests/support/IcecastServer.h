#pragma once

#include "tests/support/PeerProcess.h"
#include "tests/support/TempDir.h"

#include <memory>
#include <string>

namespace testsupport {

// icecast2 on free loopback ports, started by a test and stopped with it.
// It takes sources with one password at its HTTP port; with a SHOUTcast
// port pair it also takes a SHOUTcast source at the pair's upper port
// (base + 1) and serves it at the mount "/sc".
class IcecastServer {
  public:
    enum class Shoutcast { Off, PortPair };

    // sourcePassword as a source sends it; the configuration file gets it
    // XML-escaped.
    explicit IcecastServer(const std::string &sourcePassword, Shoutcast shoutcast = Shoutcast::Off);
    IcecastServer(const IcecastServer &) = delete;
    IcecastServer &operator=(const IcecastServer &) = delete;

    // Starts the server and waits until it answers on every port, under
    // fresh ports when another program took one first.
    bool Start(std::string *error);

    int Port() const { return httpPort_; }
    // The pair's base (listeners); sources use base + 1. 0 without a pair.
    int ShoutcastPort() const { return shoutcastBase_; }
    // The address of path on the HTTP port, as the server names its mounts.
    std::string Url(const std::string &path) const;

    // The server's status page (JSON), or empty.
    std::string Status() const;
    // True when a source streams to the mount ("/live").
    bool HasSource(const std::string &mount) const;
    // Polls the status for up to five seconds until it shows the text.
    bool StatusShows(const std::string &text);
    // The status the last StatusShows read.
    const std::string &LastStatus() const { return lastStatus_; }

    // Ends the server at once, as a crash or a pulled cable would.
    void Kill();
    // What the server printed and its error log.
    std::string Log() const;

  private:
    void PickPortsAndWriteConfig();

    TempDir dir_;
    std::string sourcePassword_;
    std::string location_;
    int httpPort_ = 0;
    int shoutcastBase_ = 0;
    bool wantsShoutcast_ = false;
    std::string lastStatus_;
    std::unique_ptr<PeerProcess> process_;
};

// The text with &, <, >, " and ' written as XML entities.
std::string XmlEscaped(const std::string &text);

} // namespace testsupport
