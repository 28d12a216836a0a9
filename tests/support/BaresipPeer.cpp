/*
 * Runs a baresip process from configuration files written to a temporary directory and steers it
 * over a TCP connection on loopback. Starting writes the files, launches the process, connects to
 * its control port and then waits for the ready line in its log; commands need that connection.
 * Everything baresip sends passes through one reader, which cuts the byte stream into frames,
 * stores events and hands answers to the waiting command. Events that arrive during a command are
 * therefore kept, and a later wait still finds them.
 */
#include "tests/support/BaresipPeer.h"

#include "tests/support/FreePort.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <poll.h>
#include <sstream>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The value of a "key":"value" pair in baresip's flat JSON, unescaped
// enough for URIs and codec names; empty when missing.
std::string JsonText(const std::string &json, const std::string &key) {
    // The marker includes the opening quote, so only string values are found: "ok":true gives an
    // empty result, which is why Command searches for that text itself. The first match in the
    // text wins.
    const std::string marker = "\"" + key + "\":\"";
    const size_t at = json.find(marker);
    if (at == std::string::npos) {
        return std::string();
    }
    std::string out;
    for (size_t i = at + marker.size(); i < json.size() && json[i] != '"'; ++i) {
        // Stepping over the backslash keeps an escaped quote from ending the value. Apart from n,
        // the escaped character is taken as it stands, so \/ becomes /.
        if (json[i] == '\\' && i + 1 < json.size()) {
            ++i;
            out += json[i] == 'n' ? '\n' : json[i];
            continue;
        }
        out += json[i];
    }
    return out;
}

// Only quotes and backslashes are escaped, so the text must not contain line breaks or other
// control characters.
std::string JsonQuoted(const std::string &text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

// Another program may take one of our ports between the check and
// baresip's bind; baresip then quits at once and fresh ports are tried.
constexpr int kStartAttempts = 3;

} // namespace

// A port is known from here on, but Start may pick others when baresip quits early, so SipPort
// should be read after Start has succeeded.
BaresipPeer::BaresipPeer() { PickPorts(); }

// The process is absent when Start was never called or gave up before launching. The directory is
// declared before the process, so it is destroyed after it.
BaresipPeer::~BaresipPeer() {
    if (control_ >= 0) {
        close(control_);
    }
    if (process_) {
        process_->Stop();
    }
}

void BaresipPeer::PickPorts() {
    // baresip also listens for TLS on the port after the SIP port.
    sipPort_ = testsupport::FreeRtpPortPair();
    // Draws again while the control port falls on either SIP port: with 5060 chosen, both 5060 and
    // 5061 are refused.
    do {
        controlPort_ = testsupport::FreeLoopbackPort(testsupport::PortKind::Tcp);
    } while (controlPort_ == sipPort_ || controlPort_ == sipPort_ + 1);
}

bool BaresipPeer::Start(std::string *error) {
    // baresip is launched through stdbuf, which would start even with baresip missing, so this is
    // checked first to give a clear message.
    if (testsupport::FindProgram("baresip").empty()) {
        *error = "baresip is not installed";
        return false;
    }
    // The loop ends only through its returns. After the last attempt nothing is reset, so Log
    // still shows what the failed process wrote.
    for (int attempt = 1;; ++attempt) {
        if (StartOnce(error)) {
            return true;
        }
        // Still running but never ready is a failure of its own.
        if (attempt == kStartAttempts || process_->Running()) {
            return false;
        }
        process_->Stop();
        if (control_ >= 0) {
            close(control_);
            control_ = -1;
        }
        // Half a frame left from the old process would be joined to the first bytes of the new one
        // and spoil the framing, and old events would satisfy a later wait.
        pending_.clear();
        events_.clear();
        PickPorts();
    }
}

// The files are written anew at each attempt, because the ports in them may have changed. When
// this returns false, the process may still be running, and Start decides by that whether to
// retry.
bool BaresipPeer::StartOnce(std::string *error) {
    std::ostringstream c;
    c << "poll_method\tepoll\n"
      << "sip_listen\t127.0.0.1:" << sipPort_
      << "\n"
      // The sine source only runs at 48 kHz in stereo; baresip resamples
      // for the codec.
      << "audio_source\tausine,440\n"
      << "audio_player\taufile,/dev/null\n"
      << "audio_alert\taufile,/dev/null\n"
      << "ausrc_srate\t48000\nauplay_srate\t48000\n"
      << "ausrc_channels\t2\nauplay_channels\t2\n"
      << "net_interface\t127.0.0.1\n"
      << "module_path\t/usr/lib/baresip/modules\n";
    for (const char *m : {"g711", "g722", "l16", "opus", "mpa", "ausine", "aufile"}) {
        c << "module\t" << m << ".so\n";
    }
    // The directory is created before baresip starts, and the module that writes the dumps is
    // loaded only when they were asked for.
    if (dumpReceived_) {
        std::filesystem::create_directories(dir_.File("dumps"));
        c << "module\tsndfile.so\nsnd_path\t" << dir_.File("dumps") << "\n";
    }
    c << "module_app\taccount.so\nmodule_app\tmenu.so\nmodule_app\tctrl_tcp.so\n"
      << "ctrl_tcp_listen\t127.0.0.1:" << controlPort_ << "\n";
    testsupport::WriteFile(dir_.File("config"), c.str());
    const std::string account =
        registrar_.empty() ? std::string("<sip:") + kUser + "@127.0.0.1>;regint=0;answermode=auto\n"
                           : std::string("<sip:") + kUser + "@" + registrar_ +
                                 ">;auth_pass=" + password_ + ";regint=60;answermode=auto\n";
    testsupport::WriteFile(dir_.File("accounts"), account);
    // Line-buffered output, so the log can be read while it runs.
    process_ = std::make_unique<testsupport::PeerProcess>(
        "stdbuf", std::vector<std::string>{"-oL", "-eL", "baresip", "-f", dir_.path()});
    if (!process_->Start(error)) {
        return false;
    }
    // Connections are refused until baresip has opened its control port, so connecting is repeated
    // for up to ten seconds. The successful try leaves the socket in control_.
    const bool up = process_->WaitUntil(
        [this] {
            std::string ignored;
            return Connect(&ignored);
        },
        std::chrono::seconds(10));
    if (!up) {
        *error = "baresip did not come up:\n" + Log();
        return false;
    }
    // An open control port does not yet mean that startup is complete, so the log line is awaited
    // as well.
    const bool ready =
        process_->WaitUntil([this] { return Log().find("baresip is ready") != std::string::npos; },
                            std::chrono::seconds(10));
    if (!ready) {
        *error = "baresip did not get ready:\n" + Log();
    }
    return ready;
}

bool BaresipPeer::Connect(std::string *error) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(controlPort_));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The error text is taken before close, which may change errno. control_ is set only on
    // success, so it stays -1 after a refused attempt.
    if (connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        *error = std::strerror(errno);
        close(fd);
        return false;
    }
    control_ = fd;
    return true;
}

void BaresipPeer::Send(const std::string &json) {
    // Netstring: "<length>:<bytes>,".
    const std::string frame = std::to_string(json.size()) + ":" + json + ",";
    size_t done = 0;
    // send may take only part of the frame, so the rest is sent in further rounds. MSG_NOSIGNAL
    // turns a closed connection into an error instead of a signal that ends the test program.
    // Failure is not reported here; Command notices it when no answer comes.
    while (done < frame.size()) {
        const ssize_t n = send(control_, frame.data() + done, frame.size() - done, MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        done += size_t(n);
    }
}

// Waits for at most one chunk of data, then takes every complete frame out of pending_. A timeout
// or a closed connection adds nothing, so callers need a deadline of their own.
void BaresipPeer::Read(std::chrono::milliseconds timeout, std::vector<std::string> *answers) {
    pollfd p{control_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(timeout.count())) > 0) {
        char buffer[16384];
        const ssize_t n = recv(control_, buffer, sizeof buffer, 0);
        if (n > 0) {
            pending_.append(buffer, size_t(n));
        }
    }
    for (;;) {
        const size_t colon = pending_.find(':');
        if (colon == std::string::npos) {
            return;
        }
        const size_t length = std::strtoul(pending_.c_str(), nullptr, 10);
        // For 7:{"a":1}, the colon is at 1 and the length is 7, so the frame takes 1 + 1 + 7 + 1 =
        // 10 bytes. With fewer, the part stays in pending_ until the next read.
        if (pending_.size() < colon + 1 + length + 1) {
            return;
        }
        const std::string json = pending_.substr(colon + 1, length);
        pending_.erase(0, colon + 1 + length + 1);
        if (json.find("\"event\":true") != std::string::npos) {
            events_.push_back(
                {JsonText(json, "type"), JsonText(json, "peeruri"), JsonText(json, "param")});
        } else if (answers != nullptr) {
            answers->push_back(json);
        }
    }
}

// The first answer to arrive is taken as the answer to this command. The text in answer is also
// set when baresip reports a failure, but stays untouched when nothing comes within three seconds.
bool BaresipPeer::Command(const std::string &command, const std::string &params,
                          std::string *answer) {
    Send("{\"command\":" + JsonQuoted(command) + ",\"params\":" + JsonQuoted(params) +
         ",\"token\":\"orvi\"}");
    const auto deadline = Clock::now() + std::chrono::seconds(3);
    std::vector<std::string> answers;
    while (answers.empty() && Clock::now() < deadline) {
        Read(std::chrono::milliseconds(50), &answers);
    }
    if (answers.empty()) {
        return false;
    }
    if (answer != nullptr) {
        *answer = JsonText(answers.front(), "data");
    }
    return answers.front().find("\"ok\":true") != std::string::npos;
}

// Stored events are searched first, including those from before the call, and a match is not
// removed. A second wait for the same type returns the same event at once unless ClearEvents is
// called in between.
bool BaresipPeer::WaitForEvent(const std::string &type, std::chrono::milliseconds timeout,
                               BaresipEvent *event) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        for (const BaresipEvent &e : events_) {
            if (e.type == type) {
                if (event != nullptr) {
                    *event = e;
                }
                return true;
            }
        }
        // The deadline is checked after the search, so an event from the last read is still found,
        // and a timeout of zero still looks through the stored events.
        if (Clock::now() >= deadline) {
            return false;
        }
        Read(std::chrono::milliseconds(20), nullptr);
    }
}

bool BaresipPeer::DialWithCodec(const std::string &uri, const std::string &codec) {
    // A user agent of its own per codec: baresip offers the account's codecs.
    const std::string aor = "sip:dialer" + std::to_string(++dialers_) + "@127.0.0.1";
    // The order matters: the agent is created, then selected, and the dial goes out from it. A
    // failed step skips the rest. True means that the commands were accepted, not that the call
    // was answered.
    return Command("uanew", "<" + aor + ">;regint=0;audio_codecs=" + codec) &&
           Command("uafind", aor) && Command("dial", uri);
}

bool BaresipPeer::AudioStream(BaresipAudioStream *out) {
    std::string report;
    // On failure out is left as it was.
    if (!Command("audio_debug", "", &report) ||
        report.find("--- Audio stream ---") == std::string::npos) {
        return false;
    }
    auto lineAfter = [&report](const std::string &key) {
        const size_t at = report.find(key);
        if (at == std::string::npos) {
            return std::string();
        }
        const size_t from = at + key.size();
        // If no line break follows, the count becomes very large and substr stops at the end of
        // the report.
        return report.substr(from, report.find('\n', from) - from);
    };
    out->text = report;
    out->encoder = lineAfter("encode: ");
    out->decoder = lineAfter("decode: ");
    const std::string received = lineAfter("rcvd=");
    // strtol stops at the first character that is not a digit, so only the leading number counts.
    // -1 tells a missing counter from zero packets.
    out->packetsReceived = received.empty() ? -1 : std::strtol(received.c_str(), nullptr, 10);
    return true;
}

// The values are only stored; they take effect when StartOnce writes the accounts file.
void BaresipPeer::RegisterAt(const std::string &registrar, const std::string &password) {
    registrar_ = registrar;
    password_ = password;
}

std::vector<std::string> BaresipPeer::ReceivedDumps() const {
    std::vector<std::string> files;
    std::error_code ignored;
    // Without DumpReceivedAudio the directory does not exist. The error code then makes the loop
    // run zero times instead of throwing, and the list is empty.
    for (const auto &entry : std::filesystem::directory_iterator(dir_.File("dumps"), ignored)) {
        const std::string name = entry.path().filename().string();
        // The suffix is eight characters long, and a name must have something before it to count.
        if (name.size() > 8 && name.compare(name.size() - 8, 8, "-dec.wav") == 0) {
            files.push_back(entry.path().string());
        }
    }
    // The names hold the call's start time.
    std::sort(files.begin(), files.end());
    return files;
}

// After a retry this is the output of the latest process only.
std::string BaresipPeer::Log() const { return process_ ? process_->Log() : std::string(); }
