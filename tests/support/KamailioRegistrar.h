// kamailio as a digest-protected registrar on loopback, started by a test
// with a config it writes itself: UDP, TCP and (when asked) TLS listeners on
// free 127.0.0.1 ports, a small user table in the script, one log line per
// REGISTER, and kamcmd for the location table.
#pragma once

#include "tests/support/PeerProcess.h"
#include "tests/support/TempDir.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// What kamailio saw of one REGISTER.
struct LoggedRegister {
    std::string proto;       // "udp", "tcp", "tls"
    std::string fromDisplay; // $fn
    std::string fromUri;     // $fu
    std::string expires;     // Expires header
    std::string allow;       // Allow header
    std::string userAgent;   // User-Agent header
    std::string authUser;    // username of the Authorization header; empty without
    std::string authRealm;   // its realm
    std::string contact;     // Contact header
    std::string supported;   // Supported header
};

// What kamailio saw of one SUBSCRIBE (presence mode).
struct LoggedSubscribe {
    std::string toTag;   // empty for an initial SUBSCRIBE
    std::string event;   // Event header
    std::string accept;  // Accept header
    std::string expires; // Expires header
    std::string requestUri;
    std::string fromUri;
};

class KamailioRegistrar {
  public:
    static constexpr const char *kRealm = "orvi.test";

    // users: user name -> password. withTls also makes a CA and a server
    // certificate (CaFile() names the CA).
    KamailioRegistrar(std::map<std::string, std::string> users, bool withTls = false);
    ~KamailioRegistrar();

    // Before Start: kamailio also serves presence (SUBSCRIBE, PUBLISH and
    // its NOTIFYs; watchers are authorised at once) with db_text tables in
    // its folder, and grants registrations at most maxExpiresS.
    void EnablePresence(int maxExpiresS);

    // Before Start, with TLS: the server certificate is for this DNS name
    // (subjectAltName and common name) instead of the address 127.0.0.1.
    void SetTlsServerName(const std::string &name) { tlsName_ = name; }

    // Before Start: kamailio also relays requests other than REGISTER to the
    // contact registered for their request URI's user (404 when none), as a
    // proxy that stays out of the dialog once it is set up (an ACK that
    // reaches it goes on to its request URI); it logs each of them ("REQUEST|INVITE|uri|").
    void EnableProxy() { proxy_ = true; }

    // Before Start: kamailio also listens for UDP on this "address:port",
    // for peers that reach a server only on the default port 5060 (on
    // another loopback address, so as not to meet a system server).
    void AlsoListenOnUdp(const std::string &hostPort) { extraUdpListeners_.push_back(hostPort); }

    // Before Start: every REGISTER is answered 403 Forbidden (and logged).
    void RefuseRegistrations() { refuseRegistrations_ = true; }

    // Starts kamailio and waits (at most 10 s) until it answers kamcmd.
    bool Start(std::string *error);

    int UdpPort() const { return udpPort_; }
    int Udp6Port() const { return udp6Port_; } // on [::1]
    int TcpPort() const { return tcpPort_; }
    int TlsPort() const { return tlsPort_; }
    std::string CaFile() const { return dir_.File("ca.pem"); }

    std::vector<LoggedRegister> Registers() const;
    // REGISTERs from that user (a part of the From URI) that ask to be
    // forgotten: Expires 0, or a contact with expires=0.
    int Unregistrations(const std::string &user) const;
    std::vector<LoggedSubscribe> Subscribes() const;
    // Final answers to the NOTIFYs kamailio sent, by status code.
    std::vector<int> NotifyAnswers() const;
    // `kamcmd ul.dump` as text, and the number of contacts in it.
    std::string LocationDump() const;
    int ContactCount() const;
    std::string Log() const;

  private:
    bool MakeCertificates(std::string *error);
    std::string WriteConfig() const;

    testsupport::TempDir dir_;
    std::map<std::string, std::string> users_;
    bool withTls_;
    std::string tlsName_; // empty: the certificate is for 127.0.0.1
    bool presence_ = false;
    bool proxy_ = false;
    bool refuseRegistrations_ = false;
    std::vector<std::string> extraUdpListeners_;
    int maxExpiresS_ = 0;
    int udpPort_ = 0;
    int udp6Port_ = 0;
    int tcpPort_ = 0;
    int tlsPort_ = 0;
    std::unique_ptr<testsupport::PeerProcess> process_;
};
