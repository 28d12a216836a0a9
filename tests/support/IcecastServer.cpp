#include "tests/support/IcecastServer.h"

#include "tests/support/FreePort.h"
#include "tests/support/LoopbackHttpGet.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace testsupport {

namespace {

using namespace std::chrono_literals;

constexpr char kStatusPath[] = "/status-json.xsl";
// Free ports whose upper neighbour is free too are common on loopback: a
// hundred misses in a row mean something else is wrong.
constexpr int kPortPairAttempts = 100;
constexpr int kStartAttempts = 3;

bool TcpPortFree(int port) {
    const int fd = BoundLoopbackSocket(PortKind::Tcp, port);
    if (fd < 0) {
        return false;
    }
    close(fd);
    return true;
}

bool Accepts(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        return false;
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    close(fd);
    return ok;
}

std::string ListenSocket(int port, const std::string &extra) {
    return " <listen-socket><port>" + std::to_string(port) +
           "</port><bind-address>127.0.0.1</bind-address>" + extra + "</listen-socket>\n";
}

} // namespace

std::string XmlEscaped(const std::string &text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

IcecastServer::IcecastServer(const std::string &sourcePassword, Shoutcast shoutcast)
    : sourcePassword_(sourcePassword), wantsShoutcast_(shoutcast == Shoutcast::PortPair) {
    static std::atomic<int> instances{0};
    // The status page names this server by it: a free port picked here can be
    // taken by another test's server before ours binds it, and that server's
    // status page must not pass for ours.
    location_ = "orvi-test-" + std::to_string(getpid()) + "-" + std::to_string(++instances);
    PickPortsAndWriteConfig();
}

void IcecastServer::PickPortsAndWriteConfig() {
    httpPort_ = FreeLoopbackPort(PortKind::Tcp);
    shoutcastBase_ = 0;
    for (int attempt = 0; wantsShoutcast_ && attempt < kPortPairAttempts; ++attempt) {
        const int p = FreeLoopbackPort(PortKind::Tcp);
        if (p != httpPort_ && p + 1 != httpPort_ && p < 65535 && TcpPortFree(p + 1)) {
            shoutcastBase_ = p;
            break;
        }
    }
    // Run as root, icecast2 insists on dropping to another user, who must
    // be able to reach the log folder.
    const bool root = geteuid() == 0;
    const std::string logs = dir_.File("log");
    mkdir(logs.c_str(), 0777);
    chmod(logs.c_str(), 0777);
    chmod(dir_.path().c_str(), 0755);
    const std::string config =
        "<icecast>\n"
        " <location>" + location_ + "</location><admin>test@localhost</admin>\n"
        " <limits><clients>20</clients><sources>4</sources>"
        "<queue-size>1048576</queue-size><client-timeout>30</client-timeout>"
        "<header-timeout>5</header-timeout><source-timeout>10</source-timeout>"
        "<burst-on-connect>1</burst-on-connect><burst-size>262144</burst-size></limits>\n"
        " <authentication><source-password>" +
        XmlEscaped(sourcePassword_) +
        "</source-password><relay-password>relay</relay-password>"
        "<admin-user>admin</admin-user><admin-password>adminpw</admin-password>"
        "</authentication>\n"
        " <hostname>127.0.0.1</hostname>\n" +
        ListenSocket(httpPort_, "") +
        (shoutcastBase_ != 0
             ? ListenSocket(shoutcastBase_, "<shoutcast-mount>/sc</shoutcast-mount>")
             : std::string()) +
        " <fileserve>1</fileserve>\n"
        " <paths><basedir>/usr/share/icecast2</basedir><logdir>" +
        logs +
        "</logdir><webroot>/usr/share/icecast2/web</webroot>"
        "<adminroot>/usr/share/icecast2/admin</adminroot></paths>\n"
        " <logging><accesslog>access.log</accesslog><errorlog>error.log</errorlog>"
        "<loglevel>3</loglevel></logging>\n"
        " <security><chroot>0</chroot>" +
        std::string(root ? "<changeowner><user>nobody</user><group>nogroup</group>"
                           "</changeowner>"
                         : "") +
        "</security>\n"
        "</icecast>\n";
    WriteFile(dir_.File("icecast.xml"), config);
}

bool IcecastServer::Start(std::string *error) {
    if (wantsShoutcast_ && shoutcastBase_ == 0) {
        *error = "no free port pair for SHOUTcast";
        return false;
    }
    // A port taken between picking and binding makes icecast2 give up (or
    // another server answer): such a start is tried again on fresh ports.
    for (int attempt = 1;; ++attempt) {
        process_ = std::make_unique<PeerProcess>(
            "icecast2", std::vector<std::string>{"-c", dir_.File("icecast.xml")});
        if (!process_->Start(error)) {
            return false;
        }
        const std::string ours = "\"location\":\"" + location_ + "\"";
        const bool up = process_->WaitUntil(
            [this, &ours] {
                return process_->Running() && Status().find(ours) != std::string::npos &&
                       (shoutcastBase_ == 0 || Accepts(shoutcastBase_ + 1));
            },
            10s);
        if (up) {
            return true;
        }
        if (attempt == kStartAttempts) {
            *error = "icecast2 did not come up:\n" + Log();
            return false;
        }
        process_->Kill();
        PickPortsAndWriteConfig();
    }
}

std::string IcecastServer::Url(const std::string &path) const {
    return "http://127.0.0.1:" + std::to_string(httpPort_) + path;
}

std::string IcecastServer::Status() const { return LoopbackHttpGet(httpPort_, kStatusPath); }

bool IcecastServer::HasSource(const std::string &mount) const {
    return Status().find("\"listenurl\":\"" + Url(mount) + "\"") != std::string::npos;
}

bool IcecastServer::StatusShows(const std::string &text) {
    for (int i = 0; i < 100; ++i) {
        lastStatus_ = Status();
        if (lastStatus_.find(text) != std::string::npos) {
            return true;
        }
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

void IcecastServer::Kill() {
    if (process_) {
        process_->Stop(); // the server goes with its connections
    }
}

std::string IcecastServer::Log() const {
    const std::string path = dir_.File("log/error.log");
    return (process_ ? process_->Log() : std::string()) +
           (FileExists(path) ? ReadFile(path) : std::string());
}

} // namespace testsupport
