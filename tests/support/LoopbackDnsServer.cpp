#include "tests/support/LoopbackDnsServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace testsupport {
namespace {

constexpr uint16_t kTypeA = 1;
constexpr uint16_t kTypeSrv = 33;
constexpr uint8_t kNoSuchName = 3;

void Put16(std::vector<uint8_t> *out, unsigned value) {
    out->push_back(static_cast<uint8_t>(value >> 8));
    out->push_back(static_cast<uint8_t>(value));
}

std::vector<uint8_t> EncodedName(const std::string &name) {
    std::vector<uint8_t> out;
    size_t start = 0;
    while (start <= name.size()) {
        const size_t dot = std::min(name.find('.', start), name.size());
        out.push_back(static_cast<uint8_t>(dot - start));
        out.insert(out.end(), name.begin() + static_cast<long>(start),
                   name.begin() + static_cast<long>(dot));
        start = dot + 1;
    }
    out.push_back(0);
    return out;
}

// One answer record for the question's name (a pointer to offset 12).
void PutRecord(std::vector<uint8_t> *out, uint16_t type, const std::vector<uint8_t> &data) {
    const uint8_t head[] = {0xC0, 0x0C};
    out->insert(out->end(), head, head + sizeof head);
    Put16(out, type);
    Put16(out, 1);  // class IN
    Put16(out, 0);  // TTL, high half
    Put16(out, 60); // TTL, low half [s]
    Put16(out, static_cast<unsigned>(data.size()));
    out->insert(out->end(), data.begin(), data.end());
}

} // namespace

LoopbackDnsServer::LoopbackDnsServer() {
    fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(53);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ok_ = bind(fd_, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    thread_ = std::thread([this] { Serve(); });
}

LoopbackDnsServer::~LoopbackDnsServer() {
    stop_ = true;
    thread_.join();
    close(fd_);
}

void LoopbackDnsServer::AddA(const std::string &name, const std::string &ipv4) {
    in_addr address{};
    inet_pton(AF_INET, ipv4.c_str(), &address);
    std::lock_guard<std::mutex> hold(mutex_);
    a_[name] = ntohl(address.s_addr);
}

void LoopbackDnsServer::AddSrv(const std::string &name, const std::string &target, int port) {
    std::lock_guard<std::mutex> hold(mutex_);
    srv_[name] = {target, port};
}

void LoopbackDnsServer::Serve() {
    while (!stop_) {
        pollfd p{fd_, POLLIN, 0};
        if (!ok_ || poll(&p, 1, 20) != 1) {
            continue;
        }
        uint8_t q[512];
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t n =
            recvfrom(fd_, q, sizeof q, 0, reinterpret_cast<sockaddr *>(&from), &fromLength);
        if (n < 17) {
            continue;
        }
        // The question: labels from byte 12, then type and class.
        std::string asked;
        size_t i = 12;
        while (i < static_cast<size_t>(n) && q[i] != 0) {
            const size_t length = q[i];
            if (i + 1 + length > static_cast<size_t>(n)) {
                break;
            }
            asked += (asked.empty() ? "" : ".") + std::string(q + i + 1, q + i + 1 + length);
            i += 1 + length;
        }
        const size_t questionEnd = i + 5;
        if (questionEnd > static_cast<size_t>(n)) {
            continue;
        }
        const uint16_t type = static_cast<uint16_t>((q[i + 1] << 8) | q[i + 2]);
        std::vector<uint8_t> records;
        int count = 0;
        bool known = asked == "localhost";
        {
            std::lock_guard<std::mutex> hold(mutex_);
            if (const auto a = a_.find(asked); a != a_.end()) {
                known = true;
                if (type == kTypeA) {
                    std::vector<uint8_t> data;
                    Put16(&data, a->second >> 16);
                    Put16(&data, a->second & 0xFFFF);
                    PutRecord(&records, kTypeA, data);
                    ++count;
                }
            }
            if (const auto s = srv_.find(asked); s != srv_.end()) {
                known = true;
                if (type == kTypeSrv) {
                    std::vector<uint8_t> data;
                    Put16(&data, 0); // priority
                    Put16(&data, 0); // weight
                    Put16(&data, static_cast<unsigned>(s->second.second));
                    const std::vector<uint8_t> target = EncodedName(s->second.first);
                    data.insert(data.end(), target.begin(), target.end());
                    PutRecord(&records, kTypeSrv, data);
                    ++count;
                }
            }
        }
        std::vector<uint8_t> r(q, q + questionEnd);
        r[2] = 0x81; // a response to a recursive query
        r[3] = static_cast<uint8_t>(known ? 0x80 : 0x80 | kNoSuchName);
        r[6] = 0;
        r[7] = static_cast<uint8_t>(count);
        std::fill(r.begin() + 8, r.begin() + 12, 0);
        r.insert(r.end(), records.begin(), records.end());
        sendto(fd_, r.data(), r.size(), 0, reinterpret_cast<sockaddr *>(&from), fromLength);
    }
}

} // namespace testsupport
